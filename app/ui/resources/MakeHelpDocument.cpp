// Makes the help document from its source text in the tree (data/help); the
// build runs it into the program folder's ccdata/:
//
//   ferlan_make_help_document <source.txt> <document.docx>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "app/ui/resources/DocxWriter.h"
#include "platform/base/Files.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <source.txt> <document.docx>\n", argv[0]);
        return 2;
    }
    try {
        std::ifstream in(argv[1], std::ios::binary);
        std::stringstream source;
        source << in.rdbuf();
        if (!in)
            throw std::runtime_error(std::string("cannot read ") + argv[1]);
        const std::vector<uint8_t> document = ferlan::docx::Write(ferlan::docx::Parse(source.str()));
        if (!base::WriteFileBytes(argv[2], document.data(), document.size()))
            throw std::runtime_error(std::string("cannot write ") + argv[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", argv[1], e.what());
        return 1;
    }
    return 0;
}
