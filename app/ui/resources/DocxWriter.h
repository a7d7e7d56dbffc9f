// A small writer of word-processing documents (.docx, the Office Open XML
// format) for the help document the build makes from a source text in the
// tree. The source is plain UTF-8 text in a light markup, one block a line
// or a run of lines:
//
//     % The document's title
//     # A heading, ## a second-level heading, ### a third-level one
//     - a bullet item
//     | a | table | row |        the first row of a table is its header
//     a paragraph, its lines joined up to the next blank line
//
// A blank line ends a paragraph, a list or a table; **text** is bold in any
// block. The document has the built-in styles Title, Heading 1 to 3, List
// Bullet and Table Grid, so that a word processor shows its outline and its
// tables as such; it is an archive of a handful of XML parts made with the
// archive layer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ferlan::docx {

struct Block {
    enum class Kind { Title, Heading1, Heading2, Heading3, Paragraph, Bullet, Table };
    Kind kind = Kind::Paragraph;
    std::string text;                          // UTF-8; every kind but Table
    std::vector<std::vector<std::string>> rows; // Table: the header row first
};

// The blocks of a source text. A table row with another number of cells
// than the table's header is an error (std::invalid_argument naming its line).
std::vector<Block> Parse(std::string_view source);

// The document's bytes.
std::vector<uint8_t> Write(const std::vector<Block>& blocks);

} // namespace ferlan::docx
