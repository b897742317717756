#pragma once
// Names of output files. Parts of a name come from input files (file names, atom labels)
// and from model names, so every name is made safe before use: it never leads out of the
// output folder and stays valid on the common file systems.

#include <string>
#include <string_view>

namespace morphalyst {

// The stem with its folder steps named ("../b/y" becomes "up_b_y", "./y" becomes "y") and
// every character that a common file system refuses or reads as a folder
// separator (/ \ : * ? " < > |, control characters, bytes that are not UTF-8) replaced by
// "_"; a stem that would be a reserved device name on Windows ("CON", "nul", "COM1", ...)
// or end in a dot or space gets a trailing "_", a leading dot becomes "_"; an overlong stem is cut at a character
// boundary so that the name with an enumeration and ending stays within 255 bytes.
std::string get_safe_file_stem(std::string_view stem);

// The fit value part of a mini-CIF name: the value rounded to the nearest integer, ties to
// even (2.5 gives "2", 3.5 gives "4"); a value that is no finite number gives "inf" or "nan".
std::string get_fit_value_name_part(double value);

// "A_I", the stem of both reports of an arrangement.
std::string get_report_stem(std::string_view abbreviated_filename, std::string_view identifier);
// "A_minicart_I_N_F" or "A_minifract_I_N_F" (kind "minicart" or "minifract"), with every
// "/" of the model name N replaced by "_".
std::string get_minicif_stem(std::string_view abbreviated_filename, std::string_view kind,
                             std::string_view identifier, std::string_view adjusted_name, double fit_value);

}  // namespace morphalyst
