/*
 * Runs command-line programs through RunTool, which appends the output path as the last argument,
 * waits, and reads that file back as text.
 */
#include "testing/PdfTools.h"

#include <fstream>
#include <sstream>

#include "platform/base/Process.h"

namespace testsupport {

std::string RunTool(const std::vector<std::string>& argv, const std::filesystem::path& out) {
    std::vector<std::string> a = argv;
    a.push_back(out.string());
    if (base::RunAndWait(a) != 0)
        return {};
    std::ifstream in(out);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool HasPdfTools() {
    // Any result of 0 or more counts as installed, whatever the exit code.
    return base::RunAndWait({"pdfinfo", "-v"}) >= 0;
}

// After sh -c the first argument past the script is $0 and the next $1: here the PDF path, then
// the path RunTool appends.
std::string PdfInfo(const std::filesystem::path& pdf, const std::filesystem::path& out) {
    // pdfinfo writes to its standard output, which a hidden start drops.
    return RunTool({"sh", "-c", "pdfinfo \"$0\" > \"$1\"", pdf.string()}, out);
}

std::string PdfText(const std::filesystem::path& pdf, const std::filesystem::path& out, int page) {
    if (page > 0)
        return RunTool({"pdftotext", "-f", std::to_string(page), "-l", std::to_string(page), pdf.string()},
                       out);
    return RunTool({"pdftotext", pdf.string()}, out);
}

} // namespace testsupport
