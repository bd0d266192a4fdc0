// make_postcode_directory (--rows ROWS.CSV | --national KEN_ALL.CSV) OUT/PostCode.IDX
// Writes the postal-code directory and its ".dat" file from town rows: a plain row file (code,
// prefecture, municipality, town, note; CP932) or Japan Post's national CSV layout.
#include <cstdio>
#include <cstring>

#include "core/Paths.h"
#include "masters/PostCodeWriter.h"

int main(int argc, char** argv) {
    if (argc != 4 || (std::strcmp(argv[1], "--rows") != 0 && std::strcmp(argv[1], "--national") != 0)) {
        std::fprintf(stderr, "usage: make_postcode_directory (--rows ROWS.CSV | --national KEN_ALL.CSV) OUT/PostCode.IDX\n");
        return 2;
    }
    std::vector<CPostRow> rows;
    CString error;
    CString input = FromNativePath(argv[2]);
    bool read = std::strcmp(argv[1], "--rows") == 0 ? ReadPostRowFile(input, rows, &error)
                                                    : ReadNationalPostalCsv(input, rows, &error);
    if (!read) {
        std::fprintf(stderr, "make_postcode_directory: %s\n", error.GetString());
        return 1;
    }
    CPostCodeWriter writer;
    for (const CPostRow& r : rows) writer.Add(r);
    if (!writer.Write(FromNativePath(argv[3]), &error)) {
        std::fprintf(stderr, "make_postcode_directory: %s\n", error.GetString());
        return 1;
    }
    std::printf("%d municipalities, %d towns\n", writer.MunicipalityCount(), writer.TownCount());
    return 0;
}
