/*
 * Reads CPU time and context switch counters from /proc on Linux as running totals, so a caller
 * samples twice and subtracts to get the use of an interval. Both samplers build a list of task
 * folders and hand it to one summing function; they differ in whether CPU time comes from the
 * process's stat file or from each task's. One unreadable file makes the whole sample unknown.
 */
#include "ProcessUsage.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#ifdef __linux__
#include <dirent.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

// The figures are subtracted even when one side is unknown, so look at known before using them.
CpuUse operator-(const CpuUse& later, const CpuUse& earlier)
{
    CpuUse use;
    use.known = later.known && earlier.known;
    use.cpuSeconds = later.cpuSeconds - earlier.cpuSeconds;
    use.switches = later.switches - earlier.switches;
    return use;
}

#ifdef __linux__
namespace {

// utime and stime (fields 14 and 15) of a /proc stat file, in seconds.
bool cpuOf(const std::string& statPath, double& seconds)
{
    std::ifstream file(statPath);
    std::string text;
    if (!std::getline(file, text)) return false;
    // The command name (field 2) may hold spaces; it ends at the last ')'.
    const size_t close = text.rfind(')');
    if (close == std::string::npos) return false;
    // Skips the bracket and the space behind it, so the first field read is number 3.
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int index = 3; index <= 15 && fields >> field; ++index) {
        if (index == 14) utime = std::strtoull(field.c_str(), nullptr, 10);
        if (index == 15) stime = std::strtoull(field.c_str(), nullptr, 10);
    }
    // The kernel counts in clock ticks: at 100 ticks a second, 250 and 50 give 3.0 seconds.
    seconds = double(utime + stime) / double(sysconf(_SC_CLK_TCK));
    return true;
}

// Voluntary and involuntary switches of a /proc status file.
bool switchesOf(const std::string& statusPath, double& switches)
{
    std::ifstream file(statusPath);
    std::string line;
    int found = 0;
    switches = 0;
    while (std::getline(file, line)) {
        std::istringstream fields(line);
        std::string key;
        double count = 0;
        fields >> key >> count;
        if (key == "voluntary_ctxt_switches:" || key == "nonvoluntary_ctxt_switches:") {
            switches += count;
            ++found;
        }
    }
    return found == 2;
}

std::vector<std::string> tasksOf(int64_t pid)
{
    std::vector<std::string> tasks;
    const std::string folder = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(folder.c_str());
    // A process that has gone gives an empty list, which sampled turns into unknown.
    if (dir == nullptr) return tasks;
    while (const dirent* entry = readdir(dir))
        if (entry->d_name[0] != '.') tasks.push_back(folder + "/" + entry->d_name);
    closedir(dir);
    return tasks;
}

// Switches summed over the tasks; the CPU time of the whole process, which
// keeps that of threads that ended.
CpuUse sampled(const std::string& processStat, const std::vector<std::string>& tasks,
               bool cpuFromTasks)
{
    CpuUse use;
    use.known = !tasks.empty();
    if (!cpuFromTasks) use.known = use.known && cpuOf(processStat, use.cpuSeconds);
    for (const std::string& task : tasks) {
        double seconds = 0, switches = 0;
        const bool read = switchesOf(task + "/status", switches) &&
                          (!cpuFromTasks || cpuOf(task + "/stat", seconds));
        // A thread that ends between the listing and this read makes the sample unknown instead of
        // too low.
        use.known = use.known && read;
        // Stays 0 for each task when the CPU time was already taken from the process's stat file,
        // so nothing is counted twice.
        use.cpuSeconds += seconds;
        use.switches += switches;
    }
    return use;
}

}  // namespace

CpuUse usageOfProcess(int64_t pid)
{
    return sampled("/proc/" + std::to_string(pid) + "/stat", tasksOf(pid), false);
}

CpuUse usageOfThreads(const std::vector<int64_t>& threadIds)
{
    std::vector<std::string> tasks;
    for (const int64_t id : threadIds) {
        // systemThreadId gives -1 where ids are unknown; one such id gives up the whole sample.
        if (id < 0) return CpuUse{};
        tasks.push_back("/proc/self/task/" + std::to_string(id));
    }
    return sampled(std::string(), tasks, true);
}

int64_t systemThreadId() { return int64_t(syscall(SYS_gettid)); }

#else

CpuUse usageOfProcess(int64_t) { return CpuUse{}; }
CpuUse usageOfThreads(const std::vector<int64_t>&) { return CpuUse{}; }
int64_t systemThreadId() { return -1; }

#endif

double loadAverage()
{
    double load[1] = {-1};
    return getloadavg(load, 1) == 1 ? load[0] : -1;
}
