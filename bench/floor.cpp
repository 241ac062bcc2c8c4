// The floors the vornik-cli figures are measured against, on the same machine in the same run:
// what it costs at the least to bring a file into memory and to put it out again.
//
//   vornik_floor read FILE            read the whole file into freshly allocated memory
//   vornik_floor map FILE             map the file read-only and touch every page
//   vornik_floor map-write FILE OUT   map the file and write it out to OUT
//   vornik_floor map-save FILE OUT    map the file and save it as OUT the way a safe save must: write
//                                     a temporary beside OUT, fsync it, rename it over OUT, fsync the
//                                     folder
//
// Prints a checksum of the bytes so that no step can be left out by the compiler.

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace {

constexpr std::size_t kPage = 4096;

int fail(const char* what) {
    std::perror(what);
    return 1;
}

std::uint64_t touch(const unsigned char* p, std::size_t n) {
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < n; i += kPage) sum += p[i];
    return sum;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: vornik_floor read|map|map-write FILE [OUT]\n");
        return 2;
    }
    std::string_view mode = argv[1];
    int fd = open(argv[2], O_RDONLY);
    if (fd < 0) return fail(argv[2]);
    struct stat st {};
    if (fstat(fd, &st) != 0) return fail("fstat");
    auto size = static_cast<std::size_t>(st.st_size);
    std::uint64_t sum = 0;
    if (mode == "read") {
        std::unique_ptr<unsigned char[]> buf(new unsigned char[size]);
        std::size_t got = 0;
        while (got < size) {
            ssize_t n = read(fd, buf.get() + got, size - got);
            if (n <= 0) return fail("read");
            got += static_cast<std::size_t>(n);
        }
        sum = touch(buf.get(), size);
    } else if (mode == "map" || mode == "map-write" || mode == "map-save") {
        void* m = size ? mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0) : nullptr;
        if (m == MAP_FAILED) return fail("mmap");
        auto* p = static_cast<const unsigned char*>(m);
        if (mode == "map") {
            sum = touch(p, size);
        } else {
            if (argc < 4) return fail("map-write needs OUT");
            const bool save = mode == "map-save";
            const std::string target = argv[3];
            const std::string written = save ? target + ".floor-tmp" : target;
            int out = open(written.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (out < 0) return fail(written.c_str());
            std::size_t put = 0;
            while (put < size) {
                ssize_t n = write(out, p + put, size - put);
                if (n <= 0) return fail("write");
                put += static_cast<std::size_t>(n);
            }
            if (save && fsync(out) != 0) return fail("fsync");
            if (close(out) != 0) return fail("close");
            if (save) {
                if (rename(written.c_str(), target.c_str()) != 0) return fail("rename");
                const std::size_t slash = target.find_last_of('/');
                const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash);
                int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
                if (dir < 0 || fsync(dir) != 0) return fail("fsync of the folder");
                close(dir);
            }
            sum = put;
        }
    } else {
        std::fprintf(stderr, "unknown mode %s\n", argv[1]);
        return 2;
    }
    std::printf("%llu\n", static_cast<unsigned long long>(sum));
    return 0;
}
