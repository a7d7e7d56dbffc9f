// Writes the shipped report templates into the folder given as its argument.
#include <cstdio>

#include "app/reports/ReportTemplates.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <report folder>\n", argv[0]);
        return 2;
    }
    if (!ferlan::mdlReport::WriteReportTemplates(argv[1])) {
        std::fprintf(stderr, "cannot write the report templates into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
