#pragma once

#include <QString>

namespace VersionNumbers {

// Compares two version texts the way people read them: runs of digits
// compare as numbers (so 1.10 is greater than 1.9, and 1.02 equals 1.2),
// everything else character by character; when one text is a prefix of the
// other, the shorter is the smaller. Answers <0, 0 or >0.
int compare(const QString &a, const QString &b);

// Whether a version file's text (trimmed) is a version number: a digit
// first, then only letters, digits, ".", "-" and "+". A server's error page
// or any other text is not.
bool isVersion(const QString &text);

} // namespace VersionNumbers
