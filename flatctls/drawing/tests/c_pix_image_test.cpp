// The suite's pictures and its image class: the glyph bitmap and PNG
// pictures are the suite's resources at the sizes the controls cut them by,
// loaded through the registered image class.
#include <gtest/gtest.h>

#include "flatctls/Quensel.h"
#include "flatctls/drawing/cPixImage.h"
#include "platform/container/ControlRegistry.h"
#include "platform/base/Text.h"
#include "platform/container/Resources.h"

namespace quensel::testing {
namespace {

TEST(Pictures, ThePicturesAreTheSuitesResources) {
    const auto bytes = container::LoadResData(cPixImage::kModule, u"CHECKBOX", container::RT_BITMAP);
    ASSERT_GE(bytes.size(), 54u);
    EXPECT_EQ(bytes[18] | bytes[19] << 8, 13);  // width
    EXPECT_EQ(bytes[22] | bytes[23] << 8, 156); // height
    EXPECT_EQ(bytes[28], 24);                   // bits per pixel
    cPixImage option;
    ASSERT_TRUE(option.LoadPicture_Resource(u"OPTION", u"PNG"));
    EXPECT_EQ(option.Width(), 13);
    EXPECT_EQ(option.Height(), 104);
    cPixImage missing;
    EXPECT_FALSE(missing.LoadPicture_Resource(u"NOSUCH", u"PNG"));
}

TEST(Pictures, TheImageClassIsRegisteredUnderTheSuitesName) {
    quensel::Library().DllRegisterServer();
    std::shared_ptr<container::Object> o = container::CreateObject(u"Quensel.cPixImage");
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->TypeName(), u"cPixImage");
    EXPECT_NE(dynamic_cast<cPixImage*>(o.get()), nullptr);
}

TEST(Pictures, EverySwitchPictureHasItsSwitchSize) {
    struct Size {
        const char16_t* name;
        int w, h;
    };
    for (Size s : {Size{u"ON12", 22, 12}, Size{u"OFF12", 22, 12}, Size{u"ON16", 30, 16}, Size{u"OFF16", 30, 16},
                   Size{u"ON20", 38, 20}, Size{u"OFF20", 38, 20}, Size{u"ROUNDON12", 22, 12},
                   Size{u"ROUNDOFF12", 22, 12}, Size{u"ROUNDON16", 30, 16}, Size{u"ROUNDOFF16", 30, 16},
                   Size{u"ROUNDON20", 38, 20}, Size{u"ROUNDOFF20", 38, 20}}) {
        cPixImage image;
        ASSERT_TRUE(image.LoadPicture_Resource(s.name, u"PNG")) << base::Utf16ToUtf8(s.name);
        EXPECT_EQ(image.Width(), s.w);
        EXPECT_EQ(image.Height(), s.h);
    }
}

} // namespace
} // namespace quensel::testing
