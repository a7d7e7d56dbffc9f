/*
 * Turns a small marked-up text into the bytes of a Word document. Parse reads the source line by
 * line into blocks, and Write renders the blocks as the XML parts of the package and has them
 * packed into an archive. A block's text keeps its "**" marks until Runs splits it, so bold is
 * settled only while writing. The parts refer to one another by plain strings: style ids, the
 * numbering id, relationship targets and member names must agree across the functions here, and no
 * code checks that they do.
 */
#include "app/ui/resources/DocxWriter.h"

#include <algorithm>
#include <iterator>
#include <span>
#include <stdexcept>

#include "platform/archive/MemberArchive.h"

namespace ferlan::docx {

namespace {

// --- the source text ------------------------------------------------------------------

std::string_view TrimRight(std::string_view s) {
    // Dropping '\r' as well lets a source with CRLF line ends parse like one with LF.
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

std::string_view Trim(std::string_view s) {
    s = TrimRight(s);
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    return s;
}

bool IsAscii(char c) {
    // Plain char may be signed; without the cast the bytes of a multi-byte character would be
    // negative and pass as below 0x80.
    return static_cast<unsigned char>(c) < 0x80;
}

// Lines of a paragraph join without a blank, as Chinese text runs on, except
// between two Latin words.
void Join(std::string& text, std::string_view line) {
    // Only the two bytes at the seam decide: "one," and "two" give "one, two", while "使用" and
    // "Word" give "使用Word".
    if (!text.empty() && !line.empty() && IsAscii(text.back()) && IsAscii(line.front()) && text.back() != ' ')
        text += ' ';
    text += line;
}

// Splits a table line at its bars and trims each cell. "| a | b |" gives "a" and "b"; "| a || b"
// gives "a", an empty cell and "b", as the closing bar is optional. The line must begin with '|'
// once trimmed, which Parse tests first, because the first byte is removed unseen. A bar inside a
// cell cannot be escaped.
std::vector<std::string> Cells(std::string_view line) {
    line = Trim(line);
    line.remove_prefix(1); // the leading '|'
    if (!line.empty() && line.back() == '|')
        line.remove_suffix(1);
    std::vector<std::string> cells;
    std::size_t start = 0;
    // The index runs one past the last byte so that the last cell, which no bar closes any more,
    // is added too. A lone '|' therefore still yields one empty cell.
    for (std::size_t i = 0; i <= line.size(); ++i)
        if (i == line.size() || line[i] == '|') {
            cells.emplace_back(Trim(line.substr(start, i - start)));
            start = i + 1;
        }
    return cells;
}

// "|---|:--|" under a header, as the habit of other markups has it.
bool IsRule(const std::vector<std::string>& cells) {
    // The test for an empty cell is needed because find_first_not_of gives npos for it too;
    // without it a row of blank cells would be dropped as a rule.
    return std::all_of(cells.begin(), cells.end(), [](const std::string& c) {
        return !c.empty() && c.find_first_not_of("-: ") == std::string::npos;
    });
}

// --- the document's parts -------------------------------------------------------------

std::string Escape(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default:
            // Control characters have no place in XML text.
            if (static_cast<unsigned char>(c) >= 0x20 || c == '\t')
                out += c;
        }
    }
    return out;
}

// The runs of a text, bold between pairs of "**".
std::string Runs(std::string_view text, bool bold = false) {
    // Each "**" ends a piece and flips `on`, so "a**b**c" gives "a", a bold "b" and "c". A mark
    // without a partner leaves the rest of the text bold. With `bold` set every run is bold
    // whatever the marks say, as Table wants for its header row.
    std::string out;
    std::size_t start = 0;
    bool on = false;
    const auto run = [&](std::string_view piece) {
        // A mark at the start or end of the text, or two marks side by side, leaves an empty
        // piece, which gets no run.
        if (piece.empty())
            return;
        out += "<w:r>";
        if (on || bold)
            out += "<w:rPr><w:b/><w:bCs/></w:rPr>";
        // The preserve attribute keeps the blanks at the ends of a piece, such as the one in "see
        // " before a bold word.
        out += "<w:t xml:space=\"preserve\">" + Escape(piece) + "</w:t></w:r>";
    };
    for (std::size_t at = text.find("**"); at != std::string_view::npos; at = text.find("**", start)) {
        run(text.substr(start, at - start));
        on = !on;
        start = at + 2;
    }
    run(text.substr(start));
    return out;
}

// The style and `extra` go in unescaped, so the style must be an id that Styles defines; only the
// text is escaped, by way of Runs.
std::string Paragraph(std::string_view style, std::string_view text, std::string_view extra = {}) {
    return "<w:p><w:pPr><w:pStyle w:val=\"" + std::string(style) + "\"/>" + std::string(extra) + "</w:pPr>" +
           Runs(text) + "</w:p>";
}

// The text area of an A4 page between the margins below, in twentieths of a point.
constexpr int kPageWidth = 11906, kPageHeight = 16838, kMargin = 1247, kTextWidth = kPageWidth - 2 * kMargin;

// How wide a cell's text runs: a character of the CJK ranges (three or more
// UTF-8 bytes) counts twice.
int TextWidth(std::string_view text) {
    // Counts lead bytes only. Continuation bytes, 0x80 to 0xBF, add nothing, so "A中é" gives 1 + 2
    // + 1 = 4.
    int width = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80)
            width += 1;
        else if (c >= 0xE0)
            width += 2;
        else if (c >= 0xC0)
            width += 1;
    }
    return width;
}

// Shares the text width among the columns by their longest cells and writes the first row as the
// header. There must be at least one row, and no row may be shorter than the first, whose count
// indexes them all. Parse keeps to this; blocks built elsewhere have to as well.
std::string Table(const Block& table) {
    const std::size_t columns = table.rows.front().size();
    // Weights run from 4 to 40. The floor leaves a nearly empty column some width and keeps the
    // sum above zero for the division; the cap stops one long cell from squeezing the other
    // columns.
    std::vector<int> weight(columns, 4);
    for (const auto& row : table.rows)
        for (std::size_t c = 0; c < columns; ++c)
            weight[c] = std::max(weight[c], std::min(TextWidth(row[c]), 40));
    int sum = 0;
    for (int w : weight)
        sum += w;
    std::vector<int> widths;
    int given = 0;
    for (std::size_t c = 0; c < columns; ++c) {
        // The last column takes what is left, so the widths add up exactly despite the integer
        // division. With weights 10 and 30, the text width 11906 - 2 * 1247 = 9412 gives 9412 * 10
        // / 40 = 2353 and then 9412 - 2353 = 7059.
        widths.push_back(c + 1 < columns ? kTextWidth * weight[c] / sum : kTextWidth - given);
        given += widths.back();
    }
    std::string out = "<w:tbl><w:tblPr><w:tblStyle w:val=\"TableGrid\"/><w:tblW w:w=\"" +
                      std::to_string(kTextWidth) +
                      "\" w:type=\"dxa\"/><w:tblLayout w:type=\"fixed\"/>"
                      "<w:tblLook w:val=\"04A0\" w:firstRow=\"1\" w:lastRow=\"0\" w:firstColumn=\"0\" "
                      "w:lastColumn=\"0\" w:noHBand=\"0\" w:noVBand=\"1\"/></w:tblPr><w:tblGrid>";
    for (int w : widths)
        out += "<w:gridCol w:w=\"" + std::to_string(w) + "\"/>";
    out += "</w:tblGrid>";
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        const bool header = r == 0;
        // cantSplit keeps a row from breaking across pages, and tblHeader repeats the header row
        // on each page the table runs on to.
        out += header ? "<w:tr><w:trPr><w:cantSplit/><w:tblHeader/></w:trPr>" : "<w:tr><w:trPr><w:cantSplit/></w:trPr>";
        for (std::size_t c = 0; c < columns; ++c) {
            out += "<w:tc><w:tcPr><w:tcW w:w=\"" + std::to_string(widths[c]) + "\" w:type=\"dxa\"/>";
            if (header)
                out += "<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"DCE6F2\"/>";
            // An empty cell still gets its paragraph, since the format requires one in a table
            // cell.
            out += "</w:tcPr><w:p><w:pPr><w:pStyle w:val=\"TableText\"/></w:pPr>" + Runs(table.rows[r][c], header) +
                   "</w:p></w:tc>";
        }
        out += "</w:tr>";
    }
    return out + "</w:tbl>";
}

constexpr char kXmlHead[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr char kMain[] = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
// Serves both as the namespace of the prefix r and as the stem of relationship types, to which
// "/styles" and the like are appended.
constexpr char kRelationships[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

std::string Document(const std::vector<Block>& blocks) {
    std::string body;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const Block& b = blocks[i];
        switch (b.kind) {
        case Block::Kind::Title: body += Paragraph("Title", b.text); break;
        case Block::Kind::Heading1: body += Paragraph("Heading1", b.text); break;
        case Block::Kind::Heading2: body += Paragraph("Heading2", b.text); break;
        case Block::Kind::Heading3: body += Paragraph("Heading3", b.text); break;
        case Block::Kind::Paragraph: body += Paragraph("BodyText", b.text); break;
        case Block::Kind::Bullet: body += Paragraph("ListBullet", b.text); break;
        case Block::Kind::Table:
            body += Table(b);
            // Two tables in a row would run into one; the body ends with a paragraph.
            if (i + 1 == blocks.size() || blocks[i + 1].kind == Block::Kind::Table)
                body += "<w:p/>";
            break;
        }
    }
    // The section properties must be the last element of the body. The side margins come from
    // kMargin, as the table width does, so tables keep filling the text area when it changes.
    return std::string(kXmlHead) + "<w:document xmlns:w=\"" + kMain + "\" xmlns:r=\"" + kRelationships +
           "\"><w:body>" + body + "<w:sectPr><w:pgSz w:w=\"" + std::to_string(kPageWidth) + "\" w:h=\"" +
           std::to_string(kPageHeight) + "\"/><w:pgMar w:top=\"1440\" w:right=\"" + std::to_string(kMargin) +
           "\" w:bottom=\"1440\" w:left=\"" + std::to_string(kMargin) +
           "\" w:header=\"851\" w:footer=\"992\" w:gutter=\"0\"/></w:sectPr></w:body></w:document>";
}

// A paragraph style: its id, name, font size in half points, bold, outline
// level (-1 none) and spacing before and after.
std::string ParagraphStyle(std::string_view id, std::string_view name, int halfPoints, bool bold, int outline,
                           int before, int after, std::string_view extra = {}) {
    std::string s = "<w:style w:type=\"paragraph\" w:styleId=\"" + std::string(id) + "\"><w:name w:val=\"" +
                    std::string(name) + "\"/><w:basedOn w:val=\"Normal\"/><w:next w:val=\"BodyText\"/><w:qFormat/>"
                    "<w:pPr>";
    // An outline level marks a heading, which stays on the page of the paragraph after it and is
    // not split itself. Levels count from 0, so "heading 1" has level 0.
    if (outline >= 0)
        s += "<w:keepNext/><w:keepLines/>";
    s += "<w:spacing w:before=\"" + std::to_string(before) + "\" w:after=\"" + std::to_string(after) + "\"/>";
    s += std::string(extra);
    if (outline >= 0)
        s += "<w:outlineLvl w:val=\"" + std::to_string(outline) + "\"/>";
    s += "</w:pPr><w:rPr>";
    // The title has no outline level but shares the heading fonts, hence the test by id.
    if (outline >= 0 || id == "Title")
        s += "<w:rFonts w:ascii=\"Arial\" w:hAnsi=\"Arial\" w:eastAsia=\"黑体\"/>";
    if (bold)
        s += "<w:b/><w:bCs/>";
    s += "<w:sz w:val=\"" + std::to_string(halfPoints) + "\"/><w:szCs w:val=\"" + std::to_string(halfPoints) +
         "\"/></w:rPr></w:style>";
    return s;
}

// Font sizes are half points and distances twentieths of a point: 21 is 10.5 pt, and a first-line
// indent of 420 is 21 pt, two characters of that size. The line value 300 counts in 240ths, so
// 1.25 lines. Document and Table write these style ids, so a renamed id has to change there too.
std::string Styles() {
    return std::string(kXmlHead) + "<w:styles xmlns:w=\"" + kMain +
           "\"><w:docDefaults><w:rPrDefault><w:rPr>"
           "<w:rFonts w:ascii=\"Times New Roman\" w:hAnsi=\"Times New Roman\" w:eastAsia=\"宋体\" "
           "w:cs=\"Times New Roman\"/><w:sz w:val=\"21\"/><w:szCs w:val=\"21\"/>"
           "<w:lang w:val=\"en-US\" w:eastAsia=\"zh-CN\" w:bidi=\"ar-SA\"/></w:rPr></w:rPrDefault>"
           "<w:pPrDefault><w:pPr><w:spacing w:after=\"0\" w:line=\"300\" w:lineRule=\"auto\"/></w:pPr>"
           "</w:pPrDefault></w:docDefaults>"
           "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/>"
           "<w:qFormat/></w:style>" +
           ParagraphStyle("Title", "Title", 36, true, -1, 240, 360, "<w:jc w:val=\"center\"/>") +
           ParagraphStyle("Heading1", "heading 1", 32, true, 0, 360, 180) +
           ParagraphStyle("Heading2", "heading 2", 28, true, 1, 240, 120) +
           ParagraphStyle("Heading3", "heading 3", 24, true, 2, 180, 60) +
           ParagraphStyle("BodyText", "Body Text", 21, false, -1, 60, 120, "<w:ind w:firstLine=\"420\"/>") +
           ParagraphStyle("ListBullet", "List Bullet", 21, false, -1, 0, 60,
                          "<w:numPr><w:numId w:val=\"1\"/></w:numPr><w:ind w:left=\"420\" w:hanging=\"420\"/>") +
           ParagraphStyle("TableText", "Table Text", 19, false, -1, 40, 40) +
           "<w:style w:type=\"table\" w:default=\"1\" w:styleId=\"TableNormal\"><w:name w:val=\"Normal Table\"/>"
           "<w:tblPr><w:tblInd w:w=\"0\" w:type=\"dxa\"/><w:tblCellMar><w:top w:w=\"0\" w:type=\"dxa\"/>"
           "<w:left w:w=\"108\" w:type=\"dxa\"/><w:bottom w:w=\"0\" w:type=\"dxa\"/>"
           "<w:right w:w=\"108\" w:type=\"dxa\"/></w:tblCellMar></w:tblPr></w:style>"
           "<w:style w:type=\"table\" w:styleId=\"TableGrid\"><w:name w:val=\"Table Grid\"/>"
           "<w:basedOn w:val=\"TableNormal\"/><w:tblPr><w:tblBorders>"
           "<w:top w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"7F8FA6\"/>"
           "<w:left w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"7F8FA6\"/>"
           "<w:bottom w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"7F8FA6\"/>"
           "<w:right w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"7F8FA6\"/>"
           "<w:insideH w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"7F8FA6\"/>"
           "<w:insideV w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"7F8FA6\"/>"
           "</w:tblBorders></w:tblPr></w:style></w:styles>";
}

// The bullet style names numId 1, and the num element leads from that id to abstract definition 0,
// which holds the sign. Both links are needed for a bullet to show.
std::string Numbering() {
    return std::string(kXmlHead) + "<w:numbering xmlns:w=\"" + kMain +
           "\"><w:abstractNum w:abstractNumId=\"0\"><w:multiLevelType w:val=\"singleLevel\"/>"
           "<w:lvl w:ilvl=\"0\"><w:start w:val=\"1\"/><w:numFmt w:val=\"bullet\"/><w:lvlText w:val=\"•\"/>"
           "<w:lvlJc w:val=\"left\"/><w:pPr><w:ind w:left=\"420\" w:hanging=\"420\"/></w:pPr></w:lvl>"
           "</w:abstractNum><w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num></w:numbering>";
}

// The two defaults go by extension, and the "rels" one covers both relationship parts. An override
// names its part from the package root with a leading '/', which the member names in Write do not
// have.
std::string ContentTypes() {
    const std::string wml = "application/vnd.openxmlformats-officedocument.wordprocessingml.";
    return std::string(kXmlHead) +
           "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
           "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
           "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
           "<Override PartName=\"/word/document.xml\" ContentType=\"" +
           wml + "document.main+xml\"/><Override PartName=\"/word/styles.xml\" ContentType=\"" + wml +
           "styles+xml\"/><Override PartName=\"/word/numbering.xml\" ContentType=\"" + wml +
           "numbering+xml\"/><Override PartName=\"/docProps/core.xml\" "
           "ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/></Types>";
}

// A reader finds the main document through the officeDocument relationship, not by a fixed name.
// Targets here are relative to the package root.
std::string PackageRelationships() {
    return std::string(kXmlHead) +
           "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
           "<Relationship Id=\"rId1\" Type=\"" + kRelationships +
           "/officeDocument\" Target=\"word/document.xml\"/>"
           "<Relationship Id=\"rId2\" "
           "Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties\" "
           "Target=\"docProps/core.xml\"/></Relationships>";
}

// Targets here are relative to the folder of the document part, so "styles.xml" means
// word/styles.xml.
std::string DocumentRelationships() {
    return std::string(kXmlHead) +
           "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
           "<Relationship Id=\"rId1\" Type=\"" + kRelationships + "/styles\" Target=\"styles.xml\"/>"
           "<Relationship Id=\"rId2\" Type=\"" + kRelationships + "/numbering\" Target=\"numbering.xml\"/>"
           "</Relationships>";
}

std::string CoreProperties(const std::vector<Block>& blocks) {
    std::string title;
    // The first title block wins; without one the title element stays empty.
    for (const Block& b : blocks)
        if (b.kind == Block::Kind::Title) {
            title = b.text;
            break;
        }
    return std::string(kXmlHead) +
           "<cp:coreProperties "
           "xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
           "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>" +
           Escape(title) + "</dc:title><dc:language>zh-CN</dc:language></cp:coreProperties>";
}

} // namespace

// Sorts each line by its first characters and by the block still open above it. Blank lines,
// titles and headings close the open block, so text after them starts a new paragraph. A table row
// whose cell count differs from the first row's throws std::invalid_argument with its line number,
// counted from 1.
std::vector<Block> Parse(std::string_view source) {
    std::vector<Block> blocks;
    bool open = false; // the last block takes further lines (a paragraph, a bullet, a table)
    std::size_t lineNo = 0;
    const auto add = [&](Block::Kind kind, std::string_view text) {
        blocks.push_back({kind, std::string(Trim(text)), {}});
    };
    std::size_t start = 0;
    while (start <= source.size()) {
        std::size_t end = source.find('\n', start);
        if (end == std::string_view::npos)
            end = source.size();
        // `raw` keeps the blanks at the front, which tell whether a line continues a bullet; the
        // marks are looked for in the trimmed `line` and may be indented.
        const std::string_view raw = TrimRight(source.substr(start, end - start));
        start = end + 1;
        ++lineNo;
        const std::string_view line = Trim(raw);
        // Fetched anew for each line, because adding a block can move the vector's storage and
        // leave an older pointer dangling.
        Block* last = open && !blocks.empty() ? &blocks.back() : nullptr;
        // The blank is part of each text mark, so "#x" is ordinary text and the heading tests
        // cannot match one another's lines. As the line is trimmed, a bare "#" counts as text too.
        if (line.empty()) {
            open = false;
        } else if (line.starts_with("% ")) {
            add(Block::Kind::Title, line.substr(2));
            open = false;
        } else if (line.starts_with("### ")) {
            add(Block::Kind::Heading3, line.substr(4));
            open = false;
        } else if (line.starts_with("## ")) {
            add(Block::Kind::Heading2, line.substr(3));
            open = false;
        } else if (line.starts_with("# ")) {
            add(Block::Kind::Heading1, line.substr(2));
            open = false;
        } else if (line.starts_with("- ")) {
            add(Block::Kind::Bullet, line.substr(2));
            open = true;
        } else if (line.front() == '|') {
            std::vector<std::string> cells = Cells(line);
            if (last && last->kind == Block::Kind::Table) {
                // Tested before the count, so a rule may have a different number of cells. The
                // continue skips the break at the foot of the loop, but after the last line
                // `start` is already past the end and the loop condition stops.
                if (IsRule(cells))
                    continue;
                if (cells.size() != last->rows.front().size())
                    throw std::invalid_argument("line " + std::to_string(lineNo) + ": " +
                                                std::to_string(cells.size()) + " cells in a table of " +
                                                std::to_string(last->rows.front().size()) + " columns");
                last->rows.push_back(std::move(cells));
            } else {
                blocks.push_back({Block::Kind::Table, {}, {std::move(cells)}});
                open = true;
            }
        } else if (last && (last->kind == Block::Kind::Paragraph ||
                            (last->kind == Block::Kind::Bullet && raw.starts_with("  ")))) {
            // A bullet goes on only with a line indented by two blanks or more. Other text after a
            // bullet, and text right after a table, starts its own paragraph.
            Join(last->text, line);
        } else {
            add(Block::Kind::Paragraph, line);
            open = true;
        }
        if (end == source.size())
            break;
    }
    return blocks;
}

// Parts and names are paired by index, so both arrays must keep the same order and length.
std::vector<uint8_t> Write(const std::vector<Block>& blocks) {
    const std::string parts[] = {ContentTypes(), PackageRelationships(), CoreProperties(blocks),
                                 DocumentRelationships(), Document(blocks), Styles(), Numbering()};
    const char16_t* names[] = {u"[Content_Types].xml", u"_rels/.rels", u"docProps/core.xml",
                               u"word/_rels/document.xml.rels", u"word/document.xml", u"word/styles.xml",
                               u"word/numbering.xml"};
    std::vector<archive::Member> members;
    // Each span points into a string of `parts`, which therefore has to outlive the call that
    // packs the members.
    for (std::size_t i = 0; i < std::size(parts); ++i)
        members.push_back({names[i], std::span(reinterpret_cast<const uint8_t*>(parts[i].data()), parts[i].size())});
    return archive::CompressMembers(members);
}

} // namespace ferlan::docx
