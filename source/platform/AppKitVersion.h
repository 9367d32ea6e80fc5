#pragma once

// The version number of the desktop's application framework, which decides
// between the two search plug-ins. This build's framework is Qt on X11,
// which counts as the newer framework (824.0); tests set other numbers.
namespace AppKitVersion {

inline constexpr double platformNumber = 824.0;

double number();
// For tests: the number that number() answers from now on.
void setNumber(double number);

} // namespace AppKitVersion
