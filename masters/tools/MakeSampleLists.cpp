// make_sample_lists SOURCE-FOLDER OUT-ROOT: writes the sample master lists below OUT-ROOT/OTHER and
// OUT-ROOT/DATA from their CSV sources.
#include <cstdio>

#include "core/Paths.h"
#include "masters/SampleLists.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_sample_lists SOURCE-FOLDER OUT-ROOT\n");
        return 2;
    }
    if (!BuildSampleLists(FromNativePath(argv[1]), FromNativePath(argv[2]))) {
        std::fprintf(stderr, "make_sample_lists: a list could not be built\n");
        return 1;
    }
    return 0;
}
