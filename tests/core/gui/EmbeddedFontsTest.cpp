// The core loads the interface's typefaces from the font files the product hands it. A face the
// product leaves out, or bytes that are no font, must not leave the interface without text.

#include <gtest/gtest.h>
#include <vl_plugin_core/vl_plugin_core.h>

using vl::pluginCore::EmbeddedFonts;

TEST (EmbeddedFontsTest, AMissingFaceOrBytesThatAreNoFontKeepTheDefaultFont)
{
    static const char notAFont[] = "these bytes are no font file";
    auto files = vl::pluginCore::getEmbeddedFontFiles();
    files.semiBold = {};
    files.monoMedium = { notAFont, sizeof (notAFont) };

    const EmbeddedFonts fonts (files);

    EXPECT_TRUE (fonts.regular.getTypefaceName().startsWith ("Barlow"));
    EXPECT_TRUE (fonts.bold.getTypefaceName().startsWith ("Barlow"));

    for (const auto* font : { &fonts.semiBold, &fonts.monoMedium })
    {
        EXPECT_EQ (font->getTypefaceName(), juce::Font().getTypefaceName());
        EXPECT_GT (font->getStringWidthFloat ("Novu"), 0.0f) << "text still takes room, so it shows";
    }
}
