// import and export: placeholders until the CSV transfer lands.
#include "cli/Cli.h"

namespace Cli {
int Import(QStringList) { throw Refused{QStringLiteral("import is not available in this build.")}; }
int Export(QStringList) { throw Refused{QStringLiteral("export is not available in this build.")}; }
} // namespace Cli
