#pragma once

#include <QString>

// The program's own resource folder: "Resources" beside the executable.
// Helper programs and loadable modules are looked up only here, never in the
// current folder or along an environment path, so that nobody can slip in
// code of their own.
namespace ProgramResources {

QString folder();

// The path of resource <name>.<extension> when it exists, else empty.
QString pathFor(const QString &name, const QString &extension);

} // namespace ProgramResources
