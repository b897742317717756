#pragma once
// Mini-CIF files of one fit: the fitted atoms, a dummy atom "Z" at their centroid, the
// paired atoms again under labels that name their model vertex, and the model vertices as
// atoms of a pseudo-element, in space group P1.
// The Cartesian variant puts the arrangement in a cubic 20 Angstrom box, centred and turned
// so that the model axis points along c; the fractional variant keeps the structure's cell
// and the arrangement's true place.

#include <numbers>
#include <string>

#include "core/output/report_data.hpp"
#include "core/settings/run_settings.hpp"

namespace morphalyst {

inline constexpr CellParameters CELL_PARAMETERS_MINICIF_CART{20.0, 20.0, 20.0, std::numbers::pi / 2,
                                                           std::numbers::pi / 2, std::numbers::pi / 2};

// The rotation that turns the model axis onto +z (an axis along -z is turned by a half
// turn about itself and stays -z).
Mat3 get_turn_to_c(const Vec3& model_axis);

// "x y z" of 0.5 + 0.05 v (v Cartesian about the centroid), each rounded to 8 decimals.
std::string minicart_vec_string(const Vec3& v);
// "x y z" of a fractional vector, each rounded to 8 decimals.
std::string minifract_vec_string(const Vec3& v);

std::string get_minicif_cart_text(const RunSettings& settings, const ArrangementReportData& arrangement,
                                  const FitReportData& fit);
std::string get_minicif_fract_text(const RunSettings& settings, const ArrangementReportData& arrangement,
                                   const FitReportData& fit);

}  // namespace morphalyst
