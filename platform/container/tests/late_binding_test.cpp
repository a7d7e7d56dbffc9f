// Controls made by registered name, members and events reached by name,
// control arrays, and the container's intrinsic timer, picture box and image.
#include <gtest/gtest.h>

#include "platform/base/ErrorInfo.h"
#include "platform/container/ControlRegistry.h"
#include "platform/container/Dispatch.h"
#include "platform/container/ImageControl.h"
#include "platform/container/PictureBox.h"
#include "platform/container/PictureLoading.h"
#include "platform/container/TimerControl.h"
#include "platform/container/tests/ProbeControl.h"
#include "platform/display/Headless.h"
#include "testing/FakeContainer.h"
#include "testing/PictureBytes.h"
#include "testing/RecordingObject.h"

namespace {

using container::Variant;
using containertest::Only;
using containertest::ProbeControl;
using Log = std::vector<std::u16string>;

// A control that publishes its members by name.
class NamedProbe : public ProbeControl {
public:
    // The table is built on the first call and shared by all instances. Being static, it stays
    // valid after the return, so callers may keep the pointer. Handlers therefore get the object
    // as an argument and must not capture one.
    const container::DispatchTable* Members() const override {
        static const auto table =
            container::DispatchTable()
                .Property<NamedProbe>(u"Caption", 0, &NamedProbe::CaptionText, &NamedProbe::SetCaptionText)
                .Method(
                    u"Twice", 1,
                    [](container::Object&, std::span<Variant> args) { return Variant(args[0].ToLong() * 2); })
                .IndexedProperty(
                    u"Item", 2,
                    [](container::Object& o, std::span<Variant> i) {
                        // The cast holds because this table is handed out only by NamedProbe
                        // objects. The span carries the index.
                        return Variant(static_cast<NamedProbe&>(o).Item(i[0].ToLong()));
                    },
                    [](container::Object& o, std::span<Variant> i, const Variant& v) {
                        // On a write the new value arrives separately from the index.
                        static_cast<NamedProbe&>(o).SetItem(i[0].ToLong(), v.ToString());
                    })
                .Event<ProbeControl>(u"Click", container::DISPID_CLICK, &ProbeControl::Click)
                .Event<ProbeControl>(u"KeyPress", container::DISPID_KEYPRESS, &ProbeControl::KeyPress);
        return &table;
    }
    std::u16string CaptionText() const { return Caption(); }
    void SetCaptionText(const std::u16string& v) { SetCaption(v); }
    // Items 1 .. 3; others read "" and are not written.
    std::u16string Item(int32_t i) const { return i >= 1 && i <= 3 ? items[i - 1] : std::u16string(); }
    // Indices count from 1 and the array from 0, so item 2 goes to items[1]. An index outside 1 to
    // 3 is ignored without an error.
    void SetItem(int32_t i, std::u16string v) {
        if (i >= 1 && i <= 3)
            items[i - 1] = std::move(v);
    }
    std::u16string items[3];
};

// Runs each test on a visible container, with the probe class registered so that it can be made by
// name.
class LateBound : public ::testing::Test {
protected:
    void SetUp() override {
        // This runs before every test of the fixture, and TearDown does not take the registration
        // back.
        container::RegisterControlClass<NamedProbe>(u"Test.NamedProbe");
        host = std::make_shared<testsupport::FakeContainer>();
        host->Show();
    }
    void TearDown() override {
        // The container is unloaded and released first; the pump then lets the message loop finish
        // what was put off until its next turn.
        host->Unload();
        host.reset();
        headless.Pump();
    }
    // Declared before host, so it is created first and destroyed last; the container's windows
    // need it for their whole life.
    display::Headless headless;
    std::shared_ptr<testsupport::FakeContainer> host;
};

TEST_F(LateBound, AControlMadeByItsRegisteredNameAnswersItsMembersByName) {
    // The class was registered as Test.NamedProbe, so the lookup must ignore case. At 15 units per
    // pixel the control is 100 by 20 pixels, placed at (10, 10).
    container::Control& c = host->Controls().Add(u"test.namedprobe", u"Text1", {150, 150, 1500, 300});
    EXPECT_EQ(c.TypeName(), u"NamedProbe");
    EXPECT_EQ(c.Container(), host.get());
    ASSERT_TRUE(c.hWnd());

    container::CallByName(c, u"Caption", container::VbLet, {Variant(u"中文")});
    EXPECT_EQ(container::CallByName(c, u"caption", container::VbGet).ToString(), u"中文");
    EXPECT_EQ(container::CallByName(c, u"Twice", container::VbMethod, {Variant(int32_t{21})}).ToLong(), 42);

    // Move, Visible and Parent are not in NamedProbe's own table, yet they must be reachable by
    // name. Only left and top are passed: 1500 / 15 = 100 and 750 / 15 = 50 pixels.
    container::CallByName(c, u"Move", container::VbMethod, {Variant(1500.0), Variant(750.0)});
    RECT r;
    GetWindowRect(c.hWnd(), &r);
    // GetWindowRect gives screen coordinates, so the container's client origin is subtracted to
    // get the position within it.
    POINT o{0, 0};
    ClientToScreen(host->ContainerWindow(), &o);
    EXPECT_EQ(r.left - o.x, 100);
    EXPECT_EQ(r.top - o.y, 50);
    EXPECT_EQ(r.right - r.left, 100); // the width was kept
    container::CallByName(c, u"Visible", container::VbLet, {Variant(false)});
    EXPECT_FALSE(IsWindowVisible(c.hWnd()));
    EXPECT_EQ(container::CallByName(c, u"Parent", container::VbGet).ToObject().get(), host.get());
    EXPECT_EQ(container::HwndOf(&c), c.hWnd());

    try {
        container::CallByName(c, u"NoSuchMember", container::VbGet);
        // FAIL leaves the test when nothing was thrown, so a missing error cannot pass unnoticed.
        FAIL() << "no error";
    } catch (const base::ErrorInfo& e) {
        EXPECT_EQ(e.Number(), 438);
    }
}

// An indexed property takes its index first and, when written, the value last.
TEST_F(LateBound, AnIndexedPropertyIsWrittenAndReadByNameWithItsIndex) {
    container::Control& c = host->Controls().Add(u"Test.NamedProbe", u"Text1", {150, 150, 1500, 300});
    // The index 2 comes first and the value last. The lower-case name must find Item as well.
    container::CallByName(c, u"item", container::VbLet, {Variant(int32_t{2}), Variant(u"B")});
    EXPECT_EQ(static_cast<NamedProbe&>(c).items[1], u"B");
    EXPECT_EQ(container::CallByName(c, u"Item", container::VbGet, {Variant(int32_t{2})}).ToString(), u"B");
    // Item 1 was never written, so the write above reached only its own slot.
    EXPECT_EQ(container::CallByName(c, u"Item", container::VbGet, {Variant(int32_t{1})}).ToString(), u"");
    // A write without its value or its index is refused.
    try {
        container::CallByName(c, u"Item", container::VbLet, {});
        ADD_FAILURE() << "no error";
    } catch (const base::ErrorInfo& e) {
        EXPECT_EQ(e.Number(), 450);
    }
}

TEST_F(LateBound, AnUnknownClassNameIsRefused) {
    try {
        host->Controls().Add(u"Nobody.Control", u"x");
        FAIL() << "no error";
    } catch (const base::ErrorInfo& e) {
        EXPECT_EQ(e.Number(), 711);
    }
    // The refused class must not leave a half-made entry in the collection.
    EXPECT_EQ(host->Controls().Count(), 0);
}

TEST_F(LateBound, EventsConnectedByNameIdOrPositionWriteTheirArgumentsBack) {
    auto& c = static_cast<NamedProbe&>(host->Controls().Add(u"Test.NamedProbe", u"Text1", {0, 0, 1500, 300}));
    const container::DispatchTable* table = c.Members();
    Log seen;
    container::Connection byName =
        container::ConnectEventByName(c, u"KeyPress", [&](std::span<Variant> args) {
            // The argument is the character code, so typing q logs 113.
            seen.push_back(u"KeyPress " + args[0].ToString());
            args[0] = int16_t{0};
        });
    // Positions count from 1 in the order of the table, so this is Click.
    container::Connection byPosition =
        table->ConnectEventAt(c, 1, [&](std::span<Variant>) { seen.push_back(u"first event"); });
    // A second sink on the same event; both must run, in the order they were connected.
    container::Connection byId =
        table->ConnectEvent(c, container::DISPID_CLICK, [&](std::span<Variant>) { seen.push_back(u"-600"); });
    EXPECT_EQ(table->EventNames(), (Log{u"Click", u"KeyPress"}));

    // Typed text goes to the window with the focus, so the control needs it before the key is
    // sent.
    c.SetFocus();
    headless.TypeText(u"q");
    headless.Click(c.hWnd(), 3, 3);
    headless.Pump();
    EXPECT_EQ(seen, (Log{u"KeyPress 113", u"first event", u"-600"}));
    EXPECT_EQ(c.typed, u""); // the sink's 0 swallowed the key
}

TEST_F(LateBound, AControlArraySharesOneHandlerThatGetsTheIndex) {
    auto opt = host->Controls().Array<ProbeControl>(u"opt");
    // Creates indices 0 to 2, one below the other and 30 pixels apart.
    for (int16_t i = 0; i < 3; ++i) {
        host->Controls().AddIndexed<ProbeControl>(u"opt", i, {0, 450.0 * i, 900, 300});
    }
    std::vector<int16_t> clicked;
    // Bound once for the whole array; the handler learns from the index which control was clicked.
    opt.Bind(&ProbeControl::Click, [&](int16_t index) { clicked.push_back(index); });
    host->Controls().AddIndexed<ProbeControl>(u"opt", 5, {0, 1800, 900, 300}); // bound as it comes
    // Indices may have gaps: four controls exist, but the highest index is 5, and asking for 3
    // throws.
    EXPECT_EQ(opt.Count(), 4);
    EXPECT_EQ(opt.UBound(), 5);
    EXPECT_EQ(opt[2].Key(), u"opt(2)");
    EXPECT_THROW(opt[3], base::ErrorInfo);
    headless.Pump();
    headless.Click(opt[1].hWnd(), 2, 2);
    // Keeps the two clicks a second apart on the test clock.
    headless.Advance(1000);
    headless.Click(opt[5].hWnd(), 2, 2);
    headless.Pump();
    // The 5 shows that a control added after Bind also reaches the handler.
    EXPECT_EQ(clicked, (std::vector<int16_t>{1, 5}));
}

TEST_F(LateBound, TheTimerFiresAtItsIntervalOnTheClockUntilDisabled) {
    auto& tm = static_cast<container::TimerControl&>(host->Controls().Add(u"VB.Timer", u"tm"));
    EXPECT_EQ(tm.TypeName(), u"Timer");
    int ticks = 0;
    tm.Timer = [&] { ++ticks; };
    tm.SetInterval(50);
    // The test clock moves only when told to, so the edge can be checked exactly: nothing at 49,
    // one tick at 50.
    headless.Advance(49);
    EXPECT_EQ(ticks, 0);
    headless.Advance(1);
    EXPECT_EQ(ticks, 1);
    // The clock goes from 50 to 150 and passes the ticks due at 100 and 150.
    headless.Advance(100);
    EXPECT_EQ(ticks, 3);
    tm.SetEnabled(false);
    headless.Advance(500);
    EXPECT_EQ(ticks, 3);
    // Switched on again before removal, so that the silence afterwards comes from removing the
    // timer and not from the earlier disabling. The reference tm is not used after that.
    tm.SetEnabled(true);
    host->Controls().Remove(tm); // a removed timer never fires again
    headless.Advance(500);
    EXPECT_EQ(ticks, 3);
}

TEST_F(LateBound, TheTimerDoesNotRunAtDesignTime) {
    // Set before the timer is added. In run mode an interval of 10 would give ten ticks in the 100
    // that follow.
    host->SetUserMode(false);
    auto& tm = host->Controls().Add<container::TimerControl>(u"tm");
    int ticks = 0;
    tm.Timer = [&] { ++ticks; };
    tm.SetInterval(10);
    headless.Advance(100);
    EXPECT_EQ(ticks, 0);
}

// An 8 by 4 bitmap, blue on the left and red on the right, so a mirrored picture or swapped colour
// channels would show.
picturebytes::Bytes Checks() {
    picturebytes::DibSpec spec;
    spec.width = 8;
    spec.height = 4;
    return picturebytes::MakeBmp(spec, [](int x, int) { return x < 4 ? 0x0000FFu : 0xFF0000u; });
}

TEST_F(LateBound, ThePictureBoxAndTheImageShowTheirPictures) {
    auto& box = static_cast<container::PictureBox&>(host->Controls().Add(u"VB.PictureBox", u"pic"));
    // With no border, the size that AutoSize sets is the picture's alone.
    box.SetBorderStyle(0);
    box.SetAutoSize(true);
    box.Move(150, 150);
    box.SetPicture(container::LoadPictureFromBytes(Checks()));
    EXPECT_DOUBLE_EQ(box.Width(), 8 * 15.0); // AutoSize took the picture's size
    // In pixels this is 40 by 20 at (0, 100), five times the picture in both directions.
    auto& img = host->Controls().Add<container::ImageControl>(u"img", {0, 1500, 600, 300});
    img.SetStretch(true);
    img.SetPicture(container::LoadPictureFromBytes(Checks()));
    EXPECT_EQ(img.TypeName(), u"Image");
    EXPECT_FALSE(img.hWnd()); // windowless: drawn on the container
    int clicks = 0;
    img.Click = [&] { ++clicks; };
    headless.Pump();

    // The image has no window of its own, so its pixels are read from the container's window and
    // its clicks are sent there.
    HWND surface = host->ContainerWindow();
    EXPECT_EQ(headless.PixelAt(box.hWnd(), 1, 1), RGB(0, 0, 255));
    EXPECT_EQ(headless.PixelAt(box.hWnd(), 6, 2), RGB(255, 0, 0));
    // The 8 x 4 picture stretched over 40 x 20 pixels at (0, 100).
    EXPECT_EQ(headless.PixelAt(surface, 5, 105), RGB(0, 0, 255));
    // Pixel (35, 115) is 35 right of and 15 below the image's corner; divided by 5 it is picture
    // pixel (7, 3), in the red half.
    EXPECT_EQ(headless.PixelAt(surface, 35, 115), RGB(255, 0, 0));
    headless.Click(surface, 20, 110);
    headless.Pump();
    EXPECT_EQ(clicks, 1);
}

} // namespace

namespace {

TEST(ClassLibraries, TheFourEntryPointsRegisterMakeAndCountTheLibrarysObjects) {
    display::Headless headless;
    container::ClassLibrary lib(u"TestLib",
                                {container::ClassLibrary::ControlClass<NamedProbe>(u"TestLib.Probe")});
    // Constructing the library does not register its classes; only DllRegisterServer does.
    EXPECT_FALSE(container::IsRegisteredClass(u"TestLib.Probe"));
    EXPECT_EQ(lib.DllRegisterServer(), S_OK);
    EXPECT_TRUE(container::IsRegisteredClass(u"testlib.probe"));
    {
        auto host = std::make_shared<testsupport::FakeContainer>();
        container::Control& c = host->Controls().Add(u"TestLib.Probe", u"p");
        EXPECT_EQ(c.TypeName(), u"NamedProbe");
        // While a control made by the library is alive, the library must refuse to be unloaded.
        EXPECT_EQ(lib.DllCanUnloadNow(), container::S_FALSE);
        container::ObjectFactory factory;
        EXPECT_EQ(lib.DllGetClassObject(u"TestLib.Probe", &factory), S_OK);
        // A class the library does not list is refused, even though the library itself is
        // registered.
        EXPECT_EQ(lib.DllGetClassObject(u"TestLib.Other", &factory), container::CLASS_E_CLASSNOTAVAILABLE);
        host->Unload();
    }
    headless.Pump(); // the control is let go at the next turn of the loop
    EXPECT_EQ(lib.DllCanUnloadNow(), S_OK);
    EXPECT_EQ(lib.DllUnregisterServer(), S_OK);
    EXPECT_FALSE(container::IsRegisteredClass(u"TestLib.Probe"));
}

} // namespace

namespace {

TEST(PictureLoading, PngGoesThroughTheImageLibrarysDecoderWhenOneIsInstalled) {
    // The signature and four zero bytes are enough to be recognised as PNG, but there is no image
    // in them to decode.
    const picturebytes::Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 0};
    // The decoder setting is shared by the whole process, so this test depends on no earlier code
    // having left one installed.
    EXPECT_FALSE(container::HasPngPictureDecoder());
    try {
        container::LoadAnyPicture(png);
        FAIL() << "PNG read without a decoder";
    } catch (const base::ErrorInfo& e) {
        EXPECT_EQ(e.Number(), 481);
    }
    int calls = 0;
    container::SetPngPictureDecoder([&](std::span<const uint8_t> bytes) {
        ++calls;
        EXPECT_EQ(bytes.size(), png.size());
        // Returns the 8 by 4 test picture whatever the bytes hold, so a width of 8 proves that the
        // result came from here.
        return container::LoadPictureFromBytes(Checks());
    });
    container::StdPicture p = container::LoadAnyPicture(png);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(p->PixelWidth(), 8);
    EXPECT_EQ(container::LoadAnyPicture(Checks())->PixelHeight(), 4); // other formats: the loader's
    EXPECT_EQ(calls, 1);
    // The installed function refers to the locals calls and png, so it must be removed before they
    // go out of scope. It also restores the state checked at the start.
    container::SetPngPictureDecoder({});
}

} // namespace

namespace {

TEST(LateBoundObjects, AnyObjectThatOffersTheInterfacesIsMovedShownAndAskedByName) {
    testsupport::RecordingObject o;
    // Not a real window; the number only has to come back unchanged.
    o.window = HWND{42};
    EXPECT_EQ(container::HwndOf(&o), HWND{42});
    container::CallByName(o, u"Move", container::VbMethod, {Variant(10.0), Variant(20.0), Variant(300.0)});
    container::CallByName(o, u"ZOrder", container::VbMethod, {Variant(int16_t{1})});
    container::CallByName(o, u"Visible", container::VbLet, {Variant(false)});
    EXPECT_FALSE(container::CallByName(o, u"Visible", container::VbGet).ToBoolean());
    // The omitted height is recorded as 0. Asking for the window was logged, while reading Visible
    // left no entry.
    EXPECT_EQ(o.calls, (Log{u"hWnd", u"Move 10,20,300,0", u"ZOrder 1", u"Visible False"}));
    // hWnd by name: the window as a handle object.
    const Variant handle = container::CallByName(o, u"hwnd", container::VbGet);
    EXPECT_EQ(handle.TypeName(), u"Handle");
    EXPECT_EQ(container::WindowHandleOf(handle), HWND{42});
    EXPECT_EQ(container::WindowHandleOf(Variant(int32_t{42})), HWND{}) << "a number is no handle";
    // An object without the interface: the helpers do nothing, the call by name fails.
    NamedProbe loose;
    // The probe was never added to a container, so it has no parent.
    EXPECT_FALSE(container::ParentOf(&loose));
    // A null object is answered with false instead of an error.
    EXPECT_FALSE(container::MoveObject(nullptr, 1));
}

} // namespace

namespace {

TEST(LateBoundObjects, ACollectionAnswersCountAndItsItemsFromOne) {
    const Variant list = container::Collection::Of({Variant(u"a"), Variant(int32_t{7})});
    // The reference points into the object held by list, which must outlive it.
    container::Object& c = *list.ToObject();
    EXPECT_EQ(list.TypeName(), u"Collection");
    EXPECT_EQ(container::CallByName(c, u"Count", container::VbGet).ToLong(), 2);
    EXPECT_EQ(container::CallByName(c, u"Item", container::VbGet, {Variant(int32_t{1})}).ToString(), u"a");
    std::vector<Variant> second{Variant(int32_t{2})};
    // Called by the id 0 instead of a name; the 2 in the arguments selects the second item, the
    // number 7.
    EXPECT_EQ(c.Members()->Invoke(c, 0, container::VbGet, second).ToLong(), 7) << "Item is the default member";
    try {
        // Only items 1 and 2 exist, so 3 is the first index past the end.
        container::CallByName(c, u"Item", container::VbGet, {Variant(int32_t{3})});
        FAIL() << "no error";
    } catch (const base::ErrorInfo& e) {
        EXPECT_EQ(e.Number(), 9);
    }
}

} // namespace
