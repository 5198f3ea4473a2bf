// Every test program runs in a home of its own, however it is started: before main, it makes a
// fresh folder under the temporary folder and points HOME, the XDG folders and TMPDIR into it, so
// no suite ever reads or writes the user's settings, IP cache or data. The folder is removed when
// the program ends. CTest starts the suites through tests/tools/run-test.sh, which gives each one
// a temporary folder of its own and removes it afterwards, also after a crash.
//
// A program that already runs in such a home (a suite's child started with VEL_TEST_TMP in its
// environment) keeps the environment it was given: a test may hand its child other folders.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

namespace {

class OwnTestHome
{
public:
    OwnTestHome()
    {
        const char *given = std::getenv("VEL_TEST_TMP");
        if (given && *given)
            return;
        const char *tmp = std::getenv("TMPDIR");
        std::string root = std::string(tmp && *tmp ? tmp : "/tmp") + "/veltest.XXXXXX";
        if (!mkdtemp(root.data()))
            Fail("cannot make the test's own home under", root);
        m_root = root;
        m_pid = getpid();
        for (const char *sub : {"home", "config", "data", "cache", "runtime", "tmp"}) {
            const std::string folder = root + '/' + sub;
            if (mkdir(folder.c_str(), 0700) != 0)
                Fail("cannot make", folder);
        }
        Set("HOME", root + "/home");
        Set("XDG_CONFIG_HOME", root + "/config");
        Set("XDG_DATA_HOME", root + "/data");
        Set("XDG_CACHE_HOME", root + "/cache");
        Set("XDG_RUNTIME_DIR", root + "/runtime");
        // Qt names the single-instance guard's shared memory after files in the temporary folder:
        // a private one gives each suite (and the programs it starts) a guard of its own.
        Set("TMPDIR", root + "/tmp");
        Set("VEL_TEST_TMP", root);
        Set("QT_QPA_PLATFORM", "offscreen");
        // The software version check asks a closed local port, never the maker's site.
        Set("VELDRIX_VERSION_URL", "http://127.0.0.1:9/versions.xml");
    }

    ~OwnTestHome()
    {
        if (m_root.empty() || getpid() != m_pid)
            return;
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }

    OwnTestHome(const OwnTestHome &) = delete;
    OwnTestHome &operator=(const OwnTestHome &) = delete;

private:
    static void Set(const char *name, const std::string &value)
    {
        if (setenv(name, value.c_str(), 1) != 0)
            Fail("cannot set", name);
    }

    [[noreturn]] static void Fail(const char *what, const std::string &where)
    {
        std::fprintf(stderr, "test home: %s %s: %s\n", what, where.c_str(), std::strerror(errno));
        std::_Exit(2);
    }

    std::string m_root;
    pid_t m_pid = 0;
};

const OwnTestHome ownTestHome;

} // namespace
