// Memory of a process and all its descendants, each physical page counted once however many of the
// processes map it. Summing each process's share (PSS) would undercount whenever a program outside
// the tree maps the same libraries, and summing resident sizes would count shared pages many times.
//
//   lunvale-footprint PID
//
// Prints one line: processes=N pages_kib=K anonymous_kib=A
// Reading page frame numbers needs root; without it the tool says so and exits with 2.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <unordered_set>
#include <vector>

#include <fcntl.h>

namespace {

std::map<int, int> parentsOfAllProcesses()
{
    std::map<int, int> parents;
    for (const auto &entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        std::ifstream stat(entry.path() / "stat");
        std::string text((std::istreambuf_iterator<char>(stat)), {});
        // The command name may hold spaces and brackets; the fields after its closing bracket do not.
        const auto close = text.rfind(')');
        if (close == std::string::npos) {
            continue;
        }
        std::istringstream rest(text.substr(close + 2));
        char state = 0;
        int parent = 0;
        rest >> state >> parent;
        parents[std::stoi(name)] = parent;
    }
    return parents;
}

std::vector<int> treeOf(int root)
{
    const std::map<int, int> parents = parentsOfAllProcesses();
    std::vector<int> tree{root};
    for (std::size_t i = 0; i < tree.size(); ++i) {
        for (const auto &[pid, parent] : parents) {
            if (parent == tree[i]) {
                tree.push_back(pid);
            }
        }
    }
    return tree;
}

struct Pages
{
    std::unordered_set<std::uint64_t> all;
    std::unordered_set<std::uint64_t> anonymous;
    bool framesReadable = false;
};

void addPagesOf(int pid, Pages &pages)
{
    const std::string base = "/proc/" + std::to_string(pid);
    std::ifstream maps(base + "/maps");
    const int pagemap = ::open((base + "/pagemap").c_str(), O_RDONLY);
    if (pagemap < 0) {
        return;
    }
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    std::vector<std::uint64_t> entries;
    std::string line;
    while (std::getline(maps, line)) {
        std::uint64_t start = 0, end = 0;
        if (std::sscanf(line.c_str(), "%lx-%lx", &start, &end) != 2 || line.find("[vsyscall]") != std::string::npos) {
            continue;
        }
        constexpr std::uint64_t chunk = 65536;
        for (std::uint64_t page = start / pageSize; page < end / pageSize; page += chunk) {
            const std::uint64_t count = std::min<std::uint64_t>(chunk, end / pageSize - page);
            entries.resize(count);
            const ssize_t read = ::pread(pagemap, entries.data(), count * 8, static_cast<off_t>(page * 8));
            if (read <= 0) {
                break;
            }
            for (std::size_t i = 0; i < static_cast<std::size_t>(read) / 8; ++i) {
                const std::uint64_t entry = entries[i];
                const bool present = entry >> 63 & 1;
                if (!present) {
                    continue;
                }
                const std::uint64_t frame = entry & ((1ULL << 55) - 1);
                if (frame == 0) {
                    continue;
                }
                pages.framesReadable = true;
                pages.all.insert(frame);
                // Bit 61 marks a file page or shared anonymous memory; the rest is the process's own.
                if (!(entry >> 61 & 1)) {
                    pages.anonymous.insert(frame);
                }
            }
        }
    }
    ::close(pagemap);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: lunvale-footprint PID\n");
        return 2;
    }
    const std::vector<int> tree = treeOf(std::atoi(argv[1]));
    Pages pages;
    for (int pid : tree) {
        addPagesOf(pid, pages);
    }
    if (!pages.framesReadable) {
        std::fprintf(stderr, "lunvale-footprint: page frame numbers are not readable (run as root)\n");
        return 2;
    }
    const long kib = ::sysconf(_SC_PAGESIZE) / 1024;
    std::printf("processes=%zu pages_kib=%zu anonymous_kib=%zu\n", tree.size(), pages.all.size() * kib,
                pages.anonymous.size() * kib);
    return 0;
}
