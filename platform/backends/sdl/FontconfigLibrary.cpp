/*
 * Fills a table of fontconfig function pointers from a shared library at run time, and hands that
 * table out only when every lookup has succeeded.
 */
#include "platform/backends/sdl/FontconfigLibrary.h"

#include "platform/backends/sdl/SharedLibrary.h"

namespace {
bool loadFontconfig(FontconfigLibrary& into, std::string& why) {
    SharedLibrary library;
#if defined(__APPLE__)
    bool opened = library.open({"libfontconfig.1.dylib", "libfontconfig.dylib"}, "fontconfig", &why);
#else
    bool opened = library.open({"libfontconfig.so.1", "libfontconfig.so"}, "fontconfig", &why);
#endif
    // The chain stops at the first failure, so why holds the reason for that one. Fields already
    // set stay set, but load then returns nullptr and no caller sees a half-filled table. Each
    // name must match its field, as the compiler can't check the string.
    return opened && library.find("FcInitLoadConfigAndFonts", into.initLoadConfigAndFonts, &why) &&
           library.find("FcConfigDestroy", into.configDestroy, &why) &&
           library.find("FcConfigSubstitute", into.configSubstitute, &why) &&
           library.find("FcDefaultSubstitute", into.defaultSubstitute, &why) &&
           library.find("FcFontMatch", into.fontMatch, &why) &&
           library.find("FcPatternCreate", into.patternCreate, &why) &&
           library.find("FcPatternDestroy", into.patternDestroy, &why) &&
           library.find("FcPatternAddString", into.patternAddString, &why) &&
           library.find("FcPatternAddInteger", into.patternAddInteger, &why) &&
           library.find("FcPatternGetString", into.patternGetString, &why) &&
           library.find("FcPatternGetInteger", into.patternGetInteger, &why);
}
}  // namespace

const FontconfigLibrary* FontconfigLibrary::load(std::string* error) {
    static FontconfigLibrary loaded;
    static std::string loadError;
    // Runs once, after the two statics it fills; a failure is kept too, so later calls report the
    // same reason without trying again.
    static const bool ok = loadFontconfig(loaded, loadError);
    if (!ok && error) *error = loadError;
    return ok ? &loaded : nullptr;
}
