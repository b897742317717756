// The compiled part of the morphalyst package: converts Python arguments into the core's
// requests and the core's results into plain Python values (dicts, lists, NumPy arrays),
// releases the GIL while the core works and turns the core's errors into Python exceptions.
// The Python package builds its objects from these values; no result is computed here.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <chrono>
#include <cmath>
#include <future>
#include <numbers>

#include "analysis_session.hpp"
#include "cli/analysis_options.hpp"
#include "cli/fit_listing.hpp"
#include "cli/shape_fitting.hpp"
#include "core/output/arrangement_report_data.hpp"
#include "core/output/fit_report_data.hpp"
#include "core/run/library_run_objects.hpp"
#include "core/run/run_progress.hpp"
#include "core/run/version.hpp"
#include "core/settings/settings_validation.hpp"
#include "core/structures/input_file_parser.hpp"
#include "library/model_tables.hpp"

namespace py = pybind11;
using namespace morphalyst;

namespace {

// The ReadError class, kept by the module for as long as the interpreter runs.
py::handle read_error_type;

// Runs `work` on a thread of its own while this thread, without the GIL, asks Python every
// 100 ms whether a signal came (Ctrl+C); then the run is told to stop at its next check and
// the KeyboardInterrupt is raised once it has.
template <typename Result>
Result run_interruptibly(const std::function<Result(const std::function<void()>&)>& work) {
    // Shared between the worker, which calls check, and this thread, which calls request_cancel.
    RunProgress progress;
    const std::function<void()> check = [&progress] { progress.check(); };
    // work and check are held by reference; the future is always waited on before this function
    // leaves, so they outlive the worker.
    std::future<Result> future = std::async(std::launch::async, [&work, &check] { return work(check); });
    bool interrupted = false;
    {
        // The GIL stays released for the whole wait so the worker, and other Python threads, can
        // run.
        py::gil_scoped_release release;
        while (future.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) {
            // After an interruption no more signals are checked; the loop only waits for the run
            // to notice the cancel.
            if (interrupted) continue;
            // PyErr_CheckSignals needs the GIL, so it is taken back just for that call on each 100
            // ms tick.
            py::gil_scoped_acquire acquire;
            // A non-zero result means a signal handler raised, usually KeyboardInterrupt, and left
            // that Python error set.
            if (PyErr_CheckSignals() != 0) {
                interrupted = true;
                progress.request_cancel();
            }
        }
    }
    if (interrupted) {
        try {
            // Whatever the stopped run returns or throws is dropped, so the Python error left by
            // the signal is the one raised.
            future.get();
        } catch (...) {
        }
        throw py::error_already_set();
    }
    // A failure of the worker is rethrown here on the calling thread, where the translators
    // registered in the module turn it into a Python exception.
    return future.get();
}

// A Python value as a settings value: bools, whole numbers, numbers, texts, and tuples,
// lists, sets and dicts of them.
Value to_value(const py::handle& object, const std::string& key) {
    // bool is tested before int because a Python bool is also an int; the other order would turn
    // True into 1.
    if (py::isinstance<py::bool_>(object)) return Value(object.cast<bool>());
    if (py::isinstance<py::int_>(object)) {
        int overflow = 0;
        // overflow becomes non-zero for values outside long long, such as 2**63, and those are
        // refused.
        const long long value = PyLong_AsLongLongAndOverflow(object.ptr(), &overflow);
        if (overflow != 0) throw std::invalid_argument("The value of '" + key + "' is too large.");
        return Value(static_cast<std::int64_t>(value));
    }
    if (py::isinstance<py::float_>(object)) return Value(object.cast<double>());
    if (py::isinstance<py::str>(object)) return Value(object.cast<std::string>());
    if (py::isinstance<py::tuple>(object) || py::isinstance<py::list>(object) || py::isinstance<py::set>(object) ||
        py::isinstance<py::frozenset>(object)) {
        std::vector<Value> items;
        // Items are converted recursively; an error inside still names the top-level key.
        for (const py::handle item : object) items.push_back(to_value(item, key));
        if (py::isinstance<py::tuple>(object)) return Value(Tuple{std::move(items)});
        if (py::isinstance<py::list>(object)) return Value(List{std::move(items)});
        // A set and a frozenset both become a Set.
        return Value(Set{std::move(items)});
    }
    if (py::isinstance<py::dict>(object)) {
        Map map;
        // Dict entries are kept as pairs in the dict's iteration order.
        for (const auto& [k, v] : object.cast<py::dict>()) map.entries.emplace_back(to_value(k, key), to_value(v, key));
        return Value(std::move(map));
    }
    // For None the message ends "not NoneType."
    throw std::invalid_argument("The value of '" + key + "' must be a bool, number, text, or a list, tuple, set or "
                                "dict of them, not " +
                                py::str(py::type::of(object).attr("__name__")).cast<std::string>() + ".");
}

// Keyword settings applied in order, each checked by the settings' one check, then the
// check of settings that must agree. Throws std::invalid_argument (ValueError) naming the key.
RunSettings make_settings(const py::dict& settings_given) {
    // Starts from the user defaults; each given key overwrites one value.
    RunSettings settings = user_settings_default();
    cli::SettingsOptions options(settings);
    try {
        for (const auto& [key_object, value_object] : settings_given) {
            const std::string key = key_object.cast<std::string>();
            if (!is_run_settings_key(key)) throw std::invalid_argument("Unknown setting '" + key + "'.");
            // run_analysis fills these two from the sources, so giving them is refused.
            if (key == "input_dir" || key == "input_filenames") {
                throw std::invalid_argument("The setting '" + key + "' is made by analyse from its source.");
            }
            // Criteria given as text are parsed as on the command line; lists and other forms go
            // through to_value like any other setting.
            if (key.ends_with("_criteria") && py::isinstance<py::str>(value_object)) {
                // "Ti,!O,-Zr": the command line's form of criteria.
                const CriteriaRecord criteria = cli::parse_criteria(value_object.cast<std::string>());
                options.set_checked(key, criteria.to_value(), "keyword " + key);
                continue;
            }
            options.set_checked(key, to_value(value_object, key), "keyword " + key);
        }
        // Runs once after all keys, so settings that must agree can be given in any order.
        options.check_combination();
    } catch (const cli::OptionError& error) {
        // pybind11 raises a std::invalid_argument as ValueError.
        throw std::invalid_argument(error.what());
    }
    return settings;
}

py::array_t<double> to_array(const std::vector<Vec3>& vectors) {
    // An n×3 array; an empty vector gives shape (0, 3).
    py::array_t<double> array({static_cast<py::ssize_t>(vectors.size()), py::ssize_t{3}});
    auto out = array.mutable_unchecked<2>();
    for (std::size_t i = 0; i < vectors.size(); ++i) {
        // mutable_unchecked does no bounds checks; i and k stay inside the shape by construction.
        for (std::size_t k = 0; k < 3; ++k) out(static_cast<py::ssize_t>(i), static_cast<py::ssize_t>(k)) = vectors[i][k];
    }
    return array;
}

py::dict parameters_dict(const OrderedMap<std::string, double>& values) {
    py::dict dict;
    // Keys keep the OrderedMap's order.
    for (const auto& [name, value] : values) dict[py::str(name)] = value;
    return dict;
}

py::dict atom_dict(const ReportAtom& atom) {
    py::dict dict;
    dict["label"] = atom.name;
    dict["element"] = atom.element;
    // The position is a 1×3 array, not a flat triple.
    dict["position"] = to_array({atom.vec_cart});
    return dict;
}

// One arrangement with its fits in tree order: atoms and vertices in the structure's
// Cartesian frame (Å), each vertex with the index of its atom among the arrangement's atoms.
py::dict arrangement_dict(const std::string& file, const AtomArrangement& arrangement) {
    const ArrangementReportData data = get_arrangement_report_data(arrangement);
    py::dict dict;
    dict["file"] = file;
    dict["identifier"] = data.identifier;
    dict["composition"] = data.composition;
    // A centre is reported only for a single centre that has an atom; otherwise centre is None.
    const bool has_centre = data.has_single_center && !data.central_atoms.empty();
    dict["centre"] = has_centre ? py::object(atom_dict(data.central_atoms.front())) : py::object(py::none());
    dict["centroid"] = to_array({data.fitted_centroid_cart});
    // Distances are measured from the centre atom when there is one, else from the fitted
    // centroid.
    const Vec3 origin = has_centre ? data.central_atoms.front().vec_cart : data.fitted_centroid_cart;
    py::list labels, elements, distances;
    std::vector<Vec3> positions;
    for (const ReportAtom& atom : data.fitted_atoms) {
        labels.append(atom.name);
        elements.append(atom.element);
        positions.push_back(atom.vec_cart);
        // An atom at (1, 2, 2) with the origin at (0, 0, 0) has distance 3.
        distances.append(get_length(diff(atom.vec_cart, origin)));
    }
    dict["labels"] = labels;
    dict["elements"] = elements;
    dict["positions"] = to_array(positions);
    dict["distances"] = distances;
    dict["delta_linear"] = data.delta_linear;
    dict["delta_planar"] = data.delta_planar;
    dict["delta_spherical"] = data.delta_spherical;
    dict["volume"] = data.real_hull_volume;
    py::list fits;
    for (const cli::ListedFit& listed : cli::list_fits(arrangement)) {
        const ModelFit& fit = *listed.fit;
        const FitReportData fit_data = get_fit_report_data(fit);
        py::dict entry;
        entry["model"] = fit.adjusted_name();
        entry["full_name"] = fit.full_name();
        entry["delta"] = fit.delta();
        // S is 0.01·delta², so delta 10 gives S 1.0.
        entry["S"] = 0.01 * fit.delta() * fit.delta();
        entry["delta_taxed"] = fit.delta_taxed();
        entry["n_variables"] = fit.n_variables();
        // A fit without a parent in the listing gets None.
        entry["parent"] =
            listed.parent != nullptr ? py::object(py::str(listed.parent->full_name())) : py::object(py::none());
        entry["depth"] = listed.depth;
        entry["parameters"] = parameters_dict(fit_data.parameter_values);
        entry["constrained_parameters"] = parameters_dict(fit_data.constrained_values);
        std::vector<Vec3> vertices;
        // Adding the fitted centroid places the model vertices in the structure's Cartesian frame,
        // beside the atom positions.
        for (const Vec3& v : fit_data.model_vertices) vertices.push_back(add_vec(v, data.fitted_centroid_cart));
        entry["fitted_vertices"] = to_array(vertices);
        // The vertices pair with the assignment vectors; a central atom fitted on its own
        // comes first among the fitted atoms, as in the atom-specific report.
        const int offset = fit_data.central_atom_is_retrofitted ? 1 : 0;
        py::list pairing;
        // With a retrofitted centre, map index 0 becomes 1, because the centre occupies place 0
        // among the fitted atoms.
        for (const int index : fit_data.map_indices) pairing.append(index + offset);
        entry["pairing"] = pairing;
        py::list warnings;
        // Each warning is given by its registry name.
        for (const Warning& warning : fit.warnings()) warnings.append(std::string(get_registry_entry(warning.key).name));
        entry["warnings"] = warnings;
        fits.append(entry);
    }
    dict["fits"] = fits;
    const ModelFit* best = arrangement.best_fit();
    // An arrangement with no best fit gets None.
    dict["best"] = best != nullptr ? py::object(py::str(best->full_name())) : py::object(py::none());
    return dict;
}

std::vector<Vec3> points_of(const py::handle& object, const char* what) {
    std::vector<Vec3> points;
    for (const py::handle row : object) {
        // Each row may be any sequence of numbers; a row that cannot be cast to numbers raises
        // pybind11's cast error.
        const auto values = row.cast<std::vector<double>>();
        if (values.size() != 3) throw std::invalid_argument(std::string(what) + " must have three coordinates each.");
        points.push_back({values[0], values[1], values[2]});
    }
    return points;
}

// A structure given as arrays: {"name", "cell" (a, b, c, alpha, beta, gamma in degrees) or
// None, "fractional", "elements", "labels" or None, "coordinates"}.
AtomTableInput table_of(const py::dict& source) {
    AtomTableInput table;
    table.name = source["name"].cast<std::string>();
    // The cell is optional; angles are turned into radians, so 90° becomes π/2.
    if (!source["cell"].is_none()) {
        const auto cell = source["cell"].cast<std::vector<double>>();
        if (cell.size() != 6) throw std::invalid_argument("A cell is six numbers: a, b, c, alpha, beta, gamma.");
        constexpr double radians = std::numbers::pi / 180.0;
        table.cell = CellParameters{cell[0], cell[1], cell[2], cell[3] * radians, cell[4] * radians, cell[5] * radians};
    }
    table.fractional = source["fractional"].cast<bool>();
    table.elements = source["elements"].cast<std::vector<std::string>>();
    // Labels are optional; without them the table keeps its default labels.
    if (!source["labels"].is_none()) table.labels = source["labels"].cast<std::vector<std::string>>();
    table.coordinates = points_of(source["coordinates"], "Coordinates");
    return table;
}

py::dict run_analyse(const py::list& sources, const py::dict& settings, const py::int_& jobs,
                     const std::optional<std::string>& output_dir) {
    python::AnalysisRequest request;
    int overflow = 0;
    // jobs is checked on the Python int here, so values beyond long long give the same message as
    // small ones, quoting the number as Python writes it.
    const long long n_jobs = PyLong_AsLongLongAndOverflow(jobs.ptr(), &overflow);
    if (overflow != 0 || n_jobs < 1 || n_jobs > python::MAX_JOBS) {
        throw std::invalid_argument(python::jobs_fault_text(std::string(py::str(static_cast<const py::handle&>(jobs)))));
    }
    request.jobs = static_cast<int>(n_jobs);
    request.settings = make_settings(settings);
    for (const py::handle source : sources) {
        python::StructureSource& entry = request.sources.emplace_back();
        // A text source is a path; anything else must be a dict of arrays.
        if (py::isinstance<py::str>(source)) {
            entry.path = source.cast<std::string>();
        } else {
            entry.table = table_of(source.cast<py::dict>());
        }
    }
    request.output_dir = output_dir;
    // The result is passed back through the future in a shared_ptr; run_analysis gets the check
    // that stops it on Ctrl+C.
    const auto result =
        run_interruptibly<std::shared_ptr<python::AnalysisResult>>([&request](const std::function<void()>& check) {
            return std::make_shared<python::AnalysisResult>(python::run_analysis(request, check));
        });
    py::list arrangements;
    for (const python::AnalysisPart& part : result->parts) {
        for (std::size_t k = 0; k < part.names.size(); ++k) {
            // Structures that are not RunStructure contribute no arrangements.
            if (const auto* structure = dynamic_cast<const RunStructure*>(part.process->structures.at(k).get())) {
                for (const auto& arrangement : structure->arrangements) {
                    arrangements.append(arrangement_dict(part.names[k], *arrangement->arrangement));
                }
            }
        }
    }
    py::dict out;
    out["json"] = result->json;
    out["arrangements"] = arrangements;
    return out;
}

py::dict run_shape(const py::object& points, const py::dict& settings, const std::optional<std::string>& centre,
                   const std::vector<std::string>& labels) {
    const std::vector<Vec3> vectors = points_of(points, "Points");
    // Fewer than two points is refused before any settings are read.
    if (vectors.size() < 2) {
        throw std::invalid_argument("A shape needs at least two points, not " + std::to_string(vectors.size()) + ".");
    }
    AtomTableInput table;
    table.name = "points";
    table.coordinates = vectors;
    // Every point is given the element "X".
    table.elements.assign(vectors.size(), "X");
    table.labels = labels;
    // Built before the GIL is released, while the Python values can still be read.
    const InputFileData data = make_input_file_data(table);
    const RunSettings run_settings = make_settings(settings);
    // The check is not passed on to the shape fit, so a Ctrl+C takes effect only once the fit has
    // finished.
    const auto run = run_interruptibly<std::shared_ptr<cli::ShapeRun>>([&](const std::function<void()>&) {
        auto shape_run = std::make_shared<cli::ShapeRun>();
        shape_run->filename = "points";
        shape_run->settings = run_settings;
        cli::fit_shape_points(*shape_run, data.atom_data, centre);
        return shape_run;
    });
    return arrangement_dict("points", *run->arrangement);
}

py::list list_models() {
    const ModelTables& tables = builtin_model_tables();
    py::list list;
    // Models are listed in the order of dict_model_names_by_cn; a name without both an info record
    // and a blueprint is skipped.
    for (const auto& [count, names] : tables.dict_model_names_by_cn) {
        for (const std::string& name : names) {
            const auto info = tables.dict_model_bits_n_bobs.find(name);
            if (info == tables.dict_model_bits_n_bobs.end() || !tables.dict_model_blueprints.contains(name)) continue;
            py::dict model;
            model["name"] = name;
            model["n_vertices"] = info->second.n_vertices;
            model["point_group"] = info->second.point_group;
            model["n_variables"] = info->second.n_variables;
            py::list tags;
            for (const auto& tag : info->second.tags) tags.append(tag);
            model["tags"] = tags;
            py::list synonyms;
            if (const auto found = tables.dict_model_synonyms.find(name); found != tables.dict_model_synonyms.end()) {
                for (const auto& synonym : found->second) synonyms.append(synonym);
            }
            model["synonyms"] = synonyms;
            try {
                const ModelPrecursor precursor(get_model_record(tables, name));
                // A chiral model shows its "[dextro]" hand, as models --json does.
                const ModelPrecursor& shown =
                    precursor.dict_info.chiral ? precursor.degenerate_versions.front() : precursor;
                model["parameters"] = parameters_dict(precursor.dict_parameter_values);
                model["prototype"] = to_array(shown.get_flat_prototype());
            } catch (const InvalidModel&) {
                model["parameters"] = py::dict();
                model["prototype"] = py::none();
            }
            list.append(model);
        }
    }
    return list;
}

py::list list_relations() {
    py::list list;
    // One entry for each child–parent pair, with all its maps.
    for (const auto& [child, parents] : builtin_model_tables().dict_model_relations) {
        for (const auto& [parent, maps] : parents) {
            py::dict relation;
            relation["child"] = child;
            relation["parent"] = parent;
            py::list map_list;
            for (const RelationMap& map : maps) map_list.append(py::cast(map));
            relation["maps"] = map_list;
            list.append(relation);
        }
    }
    return list;
}

}  // namespace

PYBIND11_MODULE(_core, m) {
    m.doc() = "The compiled core of Morphalyst; use the morphalyst package.";
    m.attr("__version__") = std::string(program_version());
    // ReadError is a subclass of ValueError; inc_ref keeps the type alive in read_error_type after
    // the py::exception object is gone.
    read_error_type = py::exception<python::StructureReadError>(m, "ReadError", PyExc_ValueError).inc_ref();
    // Exceptions not caught here propagate out of the lambda and are left to pybind11's other
    // translators, such as std::invalid_argument to ValueError.
    py::register_exception_translator([](std::exception_ptr pointer) {
        try {
            if (pointer) std::rethrow_exception(pointer);
        } catch (const python::StructureReadError& error) {
            // The instance is made with the message, given the filename attribute, then raised as
            // the pending error.
            py::object exception = read_error_type(error.what());
            exception.attr("filename") = error.filename;
            PyErr_SetObject(read_error_type.ptr(), exception.ptr());
        } catch (const InputFileError& error) {
            PyErr_SetString(PyExc_ValueError, error.what());
        } catch (const std::bad_alloc&) {
            // Any allocation failure in the core is raised as MemoryError with this fixed message.
            PyErr_SetString(PyExc_MemoryError, "Not enough memory for the analysis.");
        }
    });
    m.def("analyse", &run_analyse, py::arg("sources"), py::arg("settings"), py::arg("jobs"), py::arg("output_dir"));
    m.def("shape", &run_shape, py::arg("points"), py::arg("settings"), py::arg("centre"), py::arg("labels"));
    m.def("models", &list_models);
    m.def("relations", &list_relations);
}
