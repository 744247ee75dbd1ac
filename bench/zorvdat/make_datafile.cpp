// bench_make_datafile N OUT: writes the benchmarks' data file of N commands (about 850 bytes each)
// to OUT, as the editor saves it.
#include "command_data.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_make_datafile N OUT\n");
        return 2;
    }
    const int n = std::atoi(argv[1]);
    if (n < 0) {
        std::fprintf(stderr, "N must not be negative\n");
        return 2;
    }
    zk::datafile::WriteDataFile(zk::bench::MakeData(n), QString::fromLocal8Bit(argv[2]));
    return 0;
}
