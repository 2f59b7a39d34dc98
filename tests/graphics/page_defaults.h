// The values a drawing run reads from a freshly opened window: the active
// window of a reset board, the given colour and the page's default texts.
#pragma once

#include "fields/value_rules.h"
#include "graphics/draw_block.h"

namespace zq::test {

inline draw::DrawValues Page_Defaults(draw::Figure figure, int32_t colour) {
    draw::DrawValues v{0, 0, 1024, 768, colour, {}};
    const auto fields = draw::Info(figure).shape_fields();
    for (size_t i = 0; i < fields.size(); ++i)
        v.points[i] = *Convert_Integer(fields[i].default_text);
    return v;
}

}  // namespace zq::test
