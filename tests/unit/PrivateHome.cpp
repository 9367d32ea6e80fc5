// Compiled into every unit test. CTest runs each test with a fresh HOME
// (tests/with-private-home); a test started by hand gets one here, before
// main() runs, so that no test ever reads or writes the user's own clip
// history or settings.
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {
struct PrivateHome {
    std::string made;

    PrivateHome()
    {
        if (std::getenv("TESSALINE_PRIVATE_HOME"))
            return;
        std::string folder = (std::filesystem::temp_directory_path() / "tessaline-home.XXXXXX").string();
        if (!::mkdtemp(folder.data()))
            std::abort();
        made = folder;
        ::setenv("HOME", folder.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (folder + "/.config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (folder + "/.local/share").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (folder + "/.cache").c_str(), 1);
        ::setenv("TESSALINE_PRIVATE_HOME", folder.c_str(), 1);
    }
    ~PrivateHome()
    {
        std::error_code ignored;
        if (!made.empty())
            std::filesystem::remove_all(made, ignored);
    }
} privateHome;
} // namespace
