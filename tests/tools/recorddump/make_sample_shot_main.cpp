// Writes the synthetic shot record (data/sample-shot.sg2) to the path given.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "recorddump/sample_shot.h"

int main(int argc, char** argv)
{
    // Takes the output path and, optionally, the source position in metres; a bad argument count
    // exits with 2, which is kept apart from a write failure's 1.
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: make_sample_shot OUTPUT.sg2 [SOURCE_METRES]\n");
        return 2;
    }
    std::string error;
    // Without the second argument the source sits at -2.5 m; atof gives 0 for text that is not a
    // number.
    if (!velk::tools::WriteSampleShot(argv[1], &error, argc == 3 ? std::atof(argv[2]) : -2.5)) {
        std::fprintf(stderr, "make_sample_shot: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
