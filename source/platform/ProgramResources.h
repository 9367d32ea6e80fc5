#pragma once

#include <QString>

// The program's own resource folder: <prefix>/lib/tessaline when the
// program is installed as <prefix>/bin/tessaline, else "Resources" beside
// the executable (the build tree). Helper programs and loadable modules are
// looked up only there, never in the current folder or along an
// environment path, so that nobody can slip in code of their own.
namespace ProgramResources {

QString folder();

// The path of resource <name>.<extension> when it exists, else empty.
QString pathFor(const QString &name, const QString &extension);

} // namespace ProgramResources
