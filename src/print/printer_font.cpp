#include "print/printer_font.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>

#include <stdexcept>
#include <string>

namespace mq::print {
namespace {

constexpr const char* kFamily = "DejaVu Sans Mono";

cairo_font_face_t* loadFont() {
    FcPattern* wanted = FcNameParse(reinterpret_cast<const FcChar8*>(kFamily));
    FcConfigSubstitute(nullptr, wanted, FcMatchPattern);
    FcDefaultSubstitute(wanted);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(nullptr, wanted, &result);
    FcPatternDestroy(wanted);
    FcChar8* family = nullptr;
    // fontconfig always answers with some face; a stand-in without the box
    // characters would print the wrong page, so only the real one will do.
    if (!found || FcPatternGetString(found, FC_FAMILY, 0, &family) != FcResultMatch ||
        std::string(reinterpret_cast<const char*>(family)) != kFamily) {
        if (found) FcPatternDestroy(found);
        throw std::runtime_error(std::string("the font ") + kFamily + " is not installed");
    }
    cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(found);
    FcPatternDestroy(found);
    if (cairo_font_face_status(face) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error(std::string("the font ") + kFamily + " cannot be loaded");
    return face;
}

// Given back at exit, with the caches of cairo and fontconfig, so that
// nothing the face holds outlives the program.
struct LoadedFont {
    cairo_font_face_t* face = loadFont();
    ~LoadedFont() {
        cairo_font_face_destroy(face);
        cairo_debug_reset_static_data();
        FcFini();
    }
};

}  // namespace

cairo_font_face_t* printerFont() {
    static const LoadedFont font;
    return font.face;
}

}  // namespace mq::print
