#pragma once

#include <QString>

namespace PrivateFolder {

// Sets the folder to mode 0700 when it grants anything to the group or to
// others and belongs to this user. A folder of another owner (a link to a
// shared place) is left alone. Answers whether the folder is private now.
bool tighten(const QString &path);

} // namespace PrivateFolder
