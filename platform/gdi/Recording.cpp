/*
 * Gives tests and other readers a compact view of recorded drawing: the bare sequence of
 * operations, and a printable name for each of them.
 */
#include "platform/gdi/Recording.h"

namespace gdi {

// The names are string literals, so the pointer stays valid and the caller frees nothing. The
// switch has no default, which lets a compiler warn when a new RecordOp has no case here.
const char* RecordOpName(RecordOp op) {
    switch (op) {
    case RecordOp::SetPixel:
        return "SetPixel";
    case RecordOp::LineTo:
        return "LineTo";
    case RecordOp::Polyline:
        return "Polyline";
    case RecordOp::Polygon:
        return "Polygon";
    case RecordOp::PolyPolygon:
        return "PolyPolygon";
    case RecordOp::Rectangle:
        return "Rectangle";
    case RecordOp::RoundRect:
        return "RoundRect";
    case RecordOp::Ellipse:
        return "Ellipse";
    case RecordOp::FillRect:
        return "FillRect";
    case RecordOp::FrameRect:
        return "FrameRect";
    case RecordOp::InvertRect:
        return "InvertRect";
    case RecordOp::DrawFocusRect:
        return "DrawFocusRect";
    case RecordOp::DrawEdge:
        return "DrawEdge";
    case RecordOp::DrawFrameControl:
        return "DrawFrameControl";
    case RecordOp::FillRgn:
        return "FillRgn";
    case RecordOp::FrameRgn:
        return "FrameRgn";
    case RecordOp::PaintRgn:
        return "PaintRgn";
    case RecordOp::InvertRgn:
        return "InvertRgn";
    case RecordOp::PatBlt:
        return "PatBlt";
    case RecordOp::BitBlt:
        return "BitBlt";
    case RecordOp::StretchBlt:
        return "StretchBlt";
    case RecordOp::TransparentBlt:
        return "TransparentBlt";
    case RecordOp::AlphaBlend:
        return "AlphaBlend";
    case RecordOp::SetDIBitsToDevice:
        return "SetDIBitsToDevice";
    case RecordOp::StretchDIBits:
        return "StretchDIBits";
    case RecordOp::GradientFill:
        return "GradientFill";
    case RecordOp::DrawIcon:
        return "DrawIcon";
    case RecordOp::DrawState:
        return "DrawState";
    case RecordOp::TextOut:
        return "TextOut";
    case RecordOp::ExtTextOut:
        return "ExtTextOut";
    case RecordOp::DrawText:
        return "DrawText";
    }
    // Reached only for a value that matches no case, such as an integer cast to RecordOp.
    return "?";
}

// Copies the op of each record in the order the calls were added, repeats included. The result is
// a separate vector, so a later Clear or Add on the recording does not change it; an empty
// recording gives an empty vector.
std::vector<RecordOp> Recording::Ops() const {
    std::vector<RecordOp> ops;
    ops.reserve(records_.size());
    for (const Record& r : records_)
        ops.push_back(r.op);
    return ops;
}

} // namespace gdi
