// Writes the sample debtor file through the model's own serialization:
//   make_sample_debtor <path of the .cus file>
#include <cstdio>

#include "recalc/tools/SampleDebtor.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sample_debtor FILE.cus\n");
        return 2;
    }
    CCust cust;
    FillSampleDebtor(cust);
    cust.filePath = argv[1];
    return cust.SaveToFile() ? 0 : 1;
}
