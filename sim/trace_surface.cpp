// The trace surface: one printed line per drawing operation, and the host's
// objections that every surface raises.
#include <string>

#include "sim/sim.h"

namespace sim {

namespace {

// The space goes in front of the number, so numbers can follow the operation's name or each other
// and the line never ends in a blank.
void AppendNumber(std::string& line, int value)
{
    line += ' ';
    line += std::to_string(value);
}

// Released is asked by pointer, one template serving fonts, pens and brushes. A null resource
// raises no objection; kind just words the message.
template <class Resource>
void CheckSelectable(const Resource* resource, const char* kind)
{
    Host& host = Host::Get();
    if (resource != nullptr && host.Released(resource)) {
        host.Error(std::string(kind) + " " + ResourceName(resource) + " selected after its release");
    }
}

}  // namespace

// The state is dereferenced before the switch, so op.state must not be null even for kinds that
// print nothing from it.
std::string TraceLine(const drawing::Op& op)
{
    using drawing::OpKind;
    const drawing::DrawState& state = *op.state;
    std::string line = drawing::OpName(op.kind);
    switch (op.kind) {
    case OpKind::Font:
        return line + " " + ResourceName(state.font);
    case OpKind::Pen:
        return line + " " + ResourceName(state.pen);
    case OpKind::Brush:
        return line + " " + ResourceName(state.brush);
    case OpKind::Align:
        AppendNumber(line, static_cast<int>(state.align_horizontal));
        AppendNumber(line, static_cast<int>(state.align_vertical));
        return line;
    case OpKind::TextColour:
        return line + " " + FormatColour(state.text_colour);
    case OpKind::CharSize:
        return line;
    case OpKind::Text:
        AppendNumber(line, op.x0);
        AppendNumber(line, op.y0);
        AppendNumber(line, op.length);
        // Exactly the bytes the caller counted, as a host's text call reads them.
        if (op.text == nullptr) return line + " null";
        // A negative length is printed as given but quotes no bytes: length -1 at 10, 20 ends the
        // line with 10 20 -1 "".
        return line + " \"" + Escape(op.text, op.length > 0 ? op.length : 0) + "\"";
    case OpKind::MoveTo:
    case OpKind::LineTo:
        AppendNumber(line, op.x0);
        AppendNumber(line, op.y0);
        return line;
    case OpKind::Line:
    case OpKind::Rectangle:
    case OpKind::Ellipse:
        AppendNumber(line, op.x0);
        AppendNumber(line, op.y0);
        AppendNumber(line, op.x1);
        AppendNumber(line, op.y1);
        return line;
    case OpKind::Polygon:
        // The count goes out before the null check, so a polygon without points still shows how
        // many were claimed.
        AppendNumber(line, op.count);
        if (op.points == nullptr) return line;
        for (int i = 0; i < op.count; ++i) {
            AppendNumber(line, op.points[i].x);
            AppendNumber(line, op.points[i].y);
        }
        return line;
    }
    return line;
}

void ObjectToRelease(const drawing::Op& op)
{
    switch (op.kind) {
    case drawing::OpKind::Font:
        CheckSelectable(op.state->font, "font");
        break;
    case drawing::OpKind::Pen:
        CheckSelectable(op.state->pen, "pen");
        break;
    case drawing::OpKind::Brush:
        CheckSelectable(op.state->brush, "brush");
        break;
    default:
        break;
    }
}

// A null array with a count of 0 or less passes, since no point would be read.
void ObjectToMissingPoints(const drawing::Op& op)
{
    if (op.kind == drawing::OpKind::Polygon && op.count > 0 && op.points == nullptr)
        Host::Get().Error("polygon of " + std::to_string(op.count) + " points without points");
}

// When the host has no fixed size, the default-built surface leaves Take to work one out from the
// font.
TraceSurface TraceSurface::ForHost(const Host& host)
{
    DWORD char_size = 0;
    return host.FixedCharSize(char_size) ? TraceSurface(char_size) : TraceSurface();
}

// Operations other than CharSize answer 1. CharSize answers the fixed size if there is one, else
// one derived from the selected font, or 0 without a font.
DWORD TraceSurface::Take(const drawing::Op& op)
{
    return WithObjections(op, [&]() -> DWORD {
        Host::Get().Print(TraceLine(op));
        if (op.kind != drawing::OpKind::CharSize) return 1;
        if (fixed_char_size_) return char_size_;
        const oapi::Font* font = op.state->font;
        if (font == nullptr) return 0;
        // A negative height counts by its magnitude. It is widened before the sign change because
        // negating the lowest 32-bit value would overflow.
        const DWORD height = static_cast<DWORD>(font->height < 0 ? -static_cast<long long>(font->height) : font->height);
        // Width, taken as half the height, fills the high word and height the low word: height -16
        // gives 8 and 16, or 0x00080010.
        return ((height / 2) & 0xFFFF) << 16 | (height & 0xFFFF);
    });
}

}  // namespace sim
