#include "BuildPaths.h"
#include "HostProcess.h"

#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <thread>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace e2e {

std::string makeTempFolder() {
    const char* base = std::getenv("BOWSHOP_TEST_TMP");
    std::string root = base && *base ? base : "/tmp";
    mkdir(root.c_str(), 0755);
    std::string pattern = root + "/e2e-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data())) return std::string();
    return name.data();
}

pid_t spawn(const std::string& program, const std::vector<std::string>& args, const std::string& folder,
            const std::string& outFile, const std::string& errFile, const std::vector<std::string>& extraEnv,
            int keepFd) {
    // Everything the child needs is built before fork: after it only async-signal-safe calls.
    std::vector<std::string> argStrings{program};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argStrings) argv.push_back(a.data());
    argv.push_back(nullptr);

    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string key = entry.substr(0, entry.find('='));
        bool replaced = false;
        for (const std::string& extra : extraEnv) replaced |= extra.substr(0, extra.find('=')) == key;
        if (!replaced) envStrings.push_back(entry);
    }
    envStrings.insert(envStrings.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> envp;
    for (std::string& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);

    const pid_t pid = fork();
    if (pid != 0) return pid;
    if (chdir(folder.c_str()) != 0) _exit(127);
    const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(127);
    const int devNull = open("/dev/null", O_RDONLY);
    if (devNull >= 0) dup2(devNull, 0);
    if (keepFd >= 0) fcntl(keepFd, F_SETFD, 0);
    // Whatever the test was started with (a background shell ignores Ctrl-C), the signals a test
    // sends end the program by default.
    for (int s : {SIGINT, SIGTERM, SIGHUP}) signal(s, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execve(program.c_str(), argv.data(), envp.data());
    _exit(127);
}

HostResult runHost(const std::vector<std::string>& args, const std::string& folder,
                   const std::vector<std::string>& extraEnv, double limitSeconds) {
    HostResult result;
    const std::string outFile = folder + "/host.out";
    const std::string errFile = folder + "/host.err";
    const auto start = std::chrono::steady_clock::now();
    // A cross-built host runs under the build's emulator, which takes the host as its first argument.
    const std::string emulator = BOWSHOP_EMULATOR;
    std::vector<std::string> hostArgs = args;
    if (!emulator.empty()) hostArgs.insert(hostArgs.begin(), BOWSHOP_HOST);
    const pid_t pid = spawn(emulator.empty() ? BOWSHOP_HOST : emulator, hostArgs, folder, outFile, errFile, extraEnv);
    if (pid < 0) return result;
    int status = 0;
    bool reaped = false;
    if (limitSeconds > 0) {
        const auto deadline = start + std::chrono::duration<double>(limitSeconds);
        while (!(reaped = waitpid(pid, &status, WNOHANG) == pid) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (!reaped) {
            result.timedOut = true;
            kill(pid, SIGKILL);
        }
    }
    while (!reaped && waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = readFile(outFile);
    result.err = readFile(errFile);
    return result;
}

std::string readFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> readLines(const std::string& file) {
    std::vector<std::string> lines;
    std::istringstream in(readFile(file));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string findProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "/usr/bin:/bin");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        const std::string candidate = dir + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return std::string();
}

std::string caseName(const char* words) {
    std::string name;
    for (const char* c = words; *c; ++c) {
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
    }
    return name;
}

}  // namespace e2e
