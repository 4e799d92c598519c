/*
 * Finds the tolvar-cli-pages shared module at first use and hands out its table of drawing
 * functions. ProgramFolder takes the running executable's folder from /proc/self/exe. Module tries
 * two paths under that folder. It opens the first readable one that loads and calls its
 * tolvar_cli_pages entry. The table is then kept in a static pointer, so later calls return it
 * without loading again.
 */
#include "cli/Pages.h"

#include "engine/core/LogError.h"

#include <dlfcn.h>
#include <string>
#include <unistd.h>

namespace Cli::Pages {

namespace {
// The folder the program runs from.
std::string ProgramFolder() {
    char path[4096];
    // readlink writes no terminating null, so n is the length. A failure or an empty result falls
    // back to ".", which makes the candidates relative to the working directory.
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return ".";
    const std::string program(path, std::size_t(n));
    return program.substr(0, program.rfind('/'));
}
} // namespace

const Table& Module() {
    static const Table* table = nullptr;
    if (table) return *table;
    const std::string folder = ProgramFolder();
    std::string why;
    // Beside the program in the build, in its private library folder when installed.
    for (const std::string& path :
         {folder + "/tolvar-cli-pages.so", folder + "/../lib/tolvar/tolvar-cli-pages.so"}) {
        // An unreadable candidate is skipped without touching why. When neither exists, the error
        // says the module is not installed.
        if (::access(path.c_str(), R_OK) != 0) continue;
        void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        const auto entry =
            module ? reinterpret_cast<const Table* (*)()>(::dlsym(module, "tolvar_cli_pages")) : nullptr;
        if (entry) {
            table = entry();
            return *table;
        }
        // The loader's text from the last failed candidate becomes the reason in error 482.
        why = ::dlerror();
    }
    throw TolvarError(482, QStringLiteral("Drawing pages needs the module tolvar-cli-pages, which cannot be "
                                          "loaded: %1")
                               .arg(why.empty() ? QStringLiteral("it is not installed beside the program")
                                                : QString::fromLocal8Bit(why.c_str())));
}

} // namespace Cli::Pages
