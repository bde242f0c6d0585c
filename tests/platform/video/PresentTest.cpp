// What the window is sent: a picture only when it changed or the window did,
// and only the rows that changed.
#include "VideoTestSupport.h"

#include "GlProbe.h"
#include "LinearStretch.h"
#include "ShownPicture.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {
namespace {

TEST(ShownPictureTest, GivesTheBandOfChangedRowsAndNothingForTheSamePicture) {
    constexpr int kPitch = 40;  // 8 pixels a row and padding, 6 rows
    std::vector<std::uint8_t> pixels(kPitch * 6, 0);
    ShownPicture shown;
    auto band = [&] {
        const ShownPicture::Rows rows = shown.Update(pixels.data(), kPitch, 8, 6);
        return std::pair{rows.top, rows.bottom};
    };
    EXPECT_EQ(band(), std::pair(0, 6)) << "the first picture is all new";
    pixels[3 * kPitch + 33] = 9;  // padding, not picture
    EXPECT_EQ(band(), std::pair(0, 0));
    pixels[1 * kPitch + 29] = pixels[4 * kPitch] = 5;
    EXPECT_EQ(band(), std::pair(1, 5));
    EXPECT_TRUE(shown.Changed(1) && shown.Changed(4));
    EXPECT_FALSE(shown.Changed(2) || shown.Changed(3)) << "rows inside the band that stayed";
    pixels[1 * kPitch + 29] = 0;
    EXPECT_EQ(band(), std::pair(1, 2));
    shown.Forget();
    EXPECT_EQ(band(), std::pair(0, 6));

    // A send that fails leaves the picture to be sent whole with the next
    // one, and a changed window is sent whole again until it is reached.
    bool reaches = false, whole = false;
    auto send = [&] {
        std::pair<int, int> sent{0, 0};
        shown.Send(pixels.data(), kPitch, 8, 6, [&](ShownPicture::Rows rows, bool wholeWindow) {
            sent = {rows.top, rows.bottom};
            whole = wholeWindow;
            return reaches;
        });
        return sent;
    };
    pixels[2 * kPitch] = 7;
    EXPECT_EQ(send(), std::pair(2, 3));
    reaches = true;
    EXPECT_EQ(send(), std::pair(0, 6)) << "the failed rows again";
    EXPECT_EQ(send(), std::pair(0, 0));
    shown.WindowChanged();
    reaches = false;
    EXPECT_EQ(send(), std::pair(0, 6));
    reaches = true;
    EXPECT_EQ(send(), std::pair(0, 6));
    EXPECT_TRUE(whole);
    EXPECT_EQ(send(), std::pair(0, 0));
}

// The wide compare finds the very part the plain one does: one or two
// differing pixels anywhere in rows of any width, at the ends of its runs
// and between, and on rows that do not line up.
TEST(ShownPictureTest, TheWideCompareFindsTheSameChangedPartAsThePlainOne) {
    for (int width : {1, 7, 31, 32, 33, 64, 65, 97, 800})
        for (int offset : {0, 1}) {
            std::vector<std::uint32_t> wasRow(std::size_t(width + offset), 0x123456u), isRow = wasRow;
            const std::uint32_t* was = wasRow.data() + offset;
            std::uint32_t* is = isRow.data() + offset;
            for (bool wide : {false, ShownPicture::Wide()})
                EXPECT_EQ(ShownPicture::DifferingPart(was, is, width, wide).right, 0) << width;
            for (int a = 0; a < width; ++a) {
                for (int b : {a, a + 1, a + 31, a + 32, a + 33, width - 1}) {
                    if (b >= width || b < a) continue;
                    std::fill(isRow.begin(), isRow.end(), 0x123456u);
                    is[a] = 0xff000000u;
                    is[b] = 0x00123457u;
                    for (bool wide : {false, ShownPicture::Wide()}) {
                        const ShownPicture::Columns part = ShownPicture::DifferingPart(was, is, width, wide);
                        ASSERT_EQ(std::pair(part.left, part.right), std::pair(a, b + 1))
                            << width << " wide, offset " << offset << (wide ? ", wide compare" : "");
                    }
                }
            }
        }
}

TEST(SdlDisplayTest, PresentsOnlyAChangedPictureOrAfterAWindowEvent) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    SdlDisplay display;
    ASSERT_TRUE(SetUpDisplay(display)) << SDL_GetError();
    const BrushId black = display.CreateBrush(kBlack), red = display.CreateBrush(kRed);
    // The whole picture drawn each frame, as the game does, with a red bar `length` long.
    auto frame = [&](int length) {
        Canvas* canvas = display.TakeContext();
        canvas->FillRect(0, 0, 800, 600, black);
        canvas->FillRect(0, 100, length, 110, red);
        display.ReleaseContext();
        display.Flip(0);
        return display.Presents();
    };
    EXPECT_EQ(frame(50) + frame(50) + frame(50), 3);
    EXPECT_EQ(frame(60), 2);

    SDL_Event exposed{};
    exposed.type = SDL_WINDOWEVENT;
    exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
    ASSERT_EQ(SDL_PushEvent(&exposed), 1);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);  // seen as it is pushed
    EXPECT_EQ(frame(60), 3) << "the same picture, sent again";
    EXPECT_EQ(frame(60), 3);
    SDL_Event reset{};
    reset.type = SDL_RENDER_TARGETS_RESET;
    ASSERT_EQ(SDL_PushEvent(&reset), 1);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    EXPECT_EQ(frame(60), 4) << "a reset render target gets the picture again";

    std::vector<std::uint8_t> rgb;
    int width = 0, height = 0;
    ASSERT_TRUE(display.CaptureWindow(rgb, width, height));
    const double scale = std::min(width / 800.0, height / 600.0);
    const auto x = static_cast<std::size_t>((width - 800 * scale) / 2 + 55 * scale);
    const auto y = static_cast<std::size_t>((height - 600 * scale) / 2 + 105 * scale);
    EXPECT_GT(rgb[(y * width + x) * 3], 200) << "the last change reached the window";
}

// What the window shows, read back, at points of the letterboxed picture.
struct WindowShot {
    std::vector<std::uint8_t> rgb;
    int width = 0, height = 0;

    bool Take(SdlDisplay& display) { return display.CaptureWindow(rgb, width, height); }
    Color At(double x, double y) const {
        const double scale = std::min(width / 800.0, height / 600.0);
        const auto wx = static_cast<std::size_t>((width - 800 * scale) / 2 + x * scale);
        const auto wy = static_cast<std::size_t>((height - 600 * scale) / 2 + y * scale);
        const std::uint8_t* p = &rgb[(wy * width + wx) * 3];
        return Color{p[0], p[1], p[2]};
    }
    bool SameRow(const WindowShot& other, int y) const {
        const auto row = rgb.begin() + long(y) * width * 3;
        return std::equal(row, row + width * 3, other.rgb.begin() + long(y) * width * 3);
    }
};

// A black picture with single rows of `brush`, drawn whole as the game does, then flipped.
void FrameWithRows(SdlDisplay& display, BrushId black, std::initializer_list<int> rows, BrushId brush) {
    Canvas* canvas = display.TakeContext();
    canvas->FillRect(0, 0, 800, 600, black);
    for (int y : rows) canvas->FillRect(0, y, 800, y + 1, brush);
    display.ReleaseContext();
    display.Flip(0);
}

// The window rows each send shows, as [top, bottom).
// The tests' own display: the window rows each send shows, as [top, bottom);
// and the picture through the renderer `flags` ask for (0: the game's
// choice), a GL context made for debugging, so that SDL reports what GL refuses.
class TestDisplay final : public SdlDisplay {
public:
    explicit TestDisplay(Uint32 flags = 0) : flags_(flags) {}
    bool OnGl() const { return gl_; }
    std::vector<std::pair<int, int>> sent;

protected:
    bool SendWindowRows(SDL_Window* window, const SDL_Rect* rows, int count) override {
        if (!rows) sent.emplace_back(0, std::numeric_limits<int>::max());
        for (int k = 0; rows && k < count; ++k) sent.emplace_back(rows[k].y, rows[k].y + rows[k].h);
        return SdlDisplay::SendWindowRows(window, rows, count);
    }
    SDL_Renderer* MakeRenderer(SDL_Window* window) override {
        if (!flags_) return SdlDisplay::MakeRenderer(window);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_DEBUG_FLAG);
        SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, flags_);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, 0);
        SDL_RendererInfo info;
        gl_ = renderer && SDL_GetRendererInfo(renderer, &info) == 0 && std::strncmp(info.name, "opengl", 6) == 0;
        return renderer;
    }

private:
    Uint32 flags_;
    bool gl_ = false;
};

// The window's surface is written only where the picture changed: every
// changed row must still reach it, and a window made anew gets it all.
TEST(SdlDisplayTest, EveryChangedRowReachesTheWindowAndAWindowEventSendsItWhole) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    TestDisplay display;
    ASSERT_TRUE(SetUpDisplay(display)) << SDL_GetError();
    ASSERT_TRUE(display.Stretching());
    const BrushId black = display.CreateBrush(kBlack), blue = display.CreateBrush(kBlue),
                  green = display.CreateBrush(kGreen);
    WindowShot before, shot;
    FrameWithRows(display, black, {0, 300, 599}, blue);
    ASSERT_TRUE(before.Take(display));
    const std::vector<std::pair<int, int>>& sent = display.sent;
    display.sent.clear();
    FrameWithRows(display, black, {0, 300, 599}, green);  // the same rows, a new colour
    ASSERT_TRUE(shot.Take(display));
    for (double y : {0.0, 599.9}) EXPECT_EQ(shot.At(400, y), kGreen) << y;
    EXPECT_GT(shot.At(400, 300.5).g, 100);
    // Written is not shown: every window row that changed went to the window.
    for (int y = 0; y < shot.height; ++y) {
        if (shot.SameRow(before, y)) continue;
        EXPECT_TRUE(
            std::any_of(sent.begin(), sent.end(), [y](auto rows) { return rows.first <= y && y < rows.second; }))
            << "window row " << y << " changed but was not sent";
    }

    // A new window size: the surface is new, so the same picture is sent whole.
    ASSERT_TRUE(display.SetWindowSize(1280, 800));
    FrameWithRows(display, black, {0, 300, 599}, green);
    ASSERT_TRUE(shot.Take(display));
    ASSERT_EQ(std::pair(shot.width, shot.height), std::pair(1280, 800));
    for (double y : {0.0, 599.9}) EXPECT_EQ(shot.At(400, y), kGreen) << y;
    EXPECT_EQ(shot.At(400, 100), kBlack);
    EXPECT_EQ((Color{shot.rgb[0], shot.rgb[1], shot.rgb[2]}), kBlack) << "the letterbox";
}

// Only the window rows reading a changed picture row are written, in runs,
// more of them than one send takes: the window then shows just what a send
// of the whole picture shows.
TEST(SdlDisplayTest, AWindowSentByChangedRowsShowsWhatAWholeSendShows) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    SdlDisplay display;
    ASSERT_TRUE(SetUpDisplay(display)) << SDL_GetError();
    ASSERT_TRUE(display.SetWindowSize(1920, 1080));
    const BrushId black = display.CreateBrush(kBlack), blue = display.CreateBrush(kBlue),
                  green = display.CreateBrush(kGreen);
    FrameWithRows(display, black, {0, 1, 2, 300, 302, 599}, blue);
    FrameWithRows(display, black, {0, 2, 3, 150, 151, 152, 300, 303, 598}, green);
    Canvas* canvas = display.TakeContext();
    for (int y = 5; y < 600; y += 13) canvas->FillRect(10 + y, y, 20 + y, y + 1, blue);  // 46 runs
    canvas->FillRect(100, 7, 110, 8, blue);  // one run, its rows changed far apart
    canvas->FillRect(600, 8, 610, 9, blue);
    display.ReleaseContext();
    display.Flip(0);
    WindowShot byRows, whole;
    ASSERT_TRUE(byRows.Take(display));
    ASSERT_TRUE(display.SetWindowSize(1920, 1080));  // the same size, sent whole
    ASSERT_TRUE(whole.Take(display));
    ASSERT_EQ(byRows.rgb.size(), whole.rgb.size());
    for (int y = 0; y < whole.height; ++y) ASSERT_TRUE(byRows.SameRow(whole, y)) << "window row " << y;
}

// The texture SDL last drew with deleted behind its back, as a lost device
// leaves it: SDL's next upload into it is refused.
bool LoseTheTexture() {
    using GetInteger = void(APIENTRY*)(GLenum, GLint*);
    using DeleteTextures = void(APIENTRY*)(GLsizei, const GLuint*);
    const auto getInteger = reinterpret_cast<GetInteger>(SDL_GL_GetProcAddress("glGetIntegerv"));
    const auto deleteTextures = reinterpret_cast<DeleteTextures>(SDL_GL_GetProcAddress("glDeleteTextures"));
    GLint name = 0;
    if (getInteger) getInteger(GL_TEXTURE_BINDING_2D, &name);
    if (!deleteTextures || name <= 0) return false;
    const auto lost = static_cast<GLuint>(name);
    deleteTextures(1, &lost);
    return true;
}

// The texture path, on whichever renderer the display made: every row of a
// changed band reaches the window; and, where the texture can be lost, an
// upload SDL refused is made again with the next frame, though the picture
// stayed the same.
void ExpectTheTexturePathShowsEveryChange(SdlDisplay& display, const std::function<bool()>& loseTexture) {
    ASSERT_FALSE(display.Stretching());
    const BrushId black = display.CreateBrush(kBlack), blue = display.CreateBrush(kBlue),
                  green = display.CreateBrush(kGreen), red = display.CreateBrush(kRed);
    WindowShot shot;
    FrameWithRows(display, black, {0, 300, 599}, blue);
    FrameWithRows(display, black, {0, 300, 599}, green);
    ASSERT_TRUE(shot.Take(display));
    for (double y : {0.2, 300.5, 599.8}) EXPECT_GT(shot.At(400, y).g, 100) << y;

    if (!loseTexture) return;
    ASSERT_TRUE(loseTexture());
    const int presents = display.Presents();
    FrameWithRows(display, black, {0, 300, 599}, red);
    EXPECT_EQ(display.Presents(), presents) << "the upload was refused";
    FrameWithRows(display, black, {0, 300, 599}, red);
    ASSERT_TRUE(shot.Take(display));
    for (double y : {0.2, 300.5, 599.8}) EXPECT_GT(shot.At(400, y).r, 100) << y;
}

// SDL's software renderer never refuses an upload: nothing to lose there.
TEST(SdlDisplayTest, TheTexturePathShowsEveryChangedRow) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    TestDisplay display(SDL_RENDERER_SOFTWARE);
    ASSERT_TRUE(SetUpDisplay(display)) << SDL_GetError();
    ExpectTheTexturePathShowsEveryChange(display, nullptr);
}

// The path a real GPU takes, on whatever GL the display has (run under a
// virtual X server by its own test; skipped where there is no GL window).
TEST(GlPresentTest, TheGlPathShowsEveryChangedRowAndSendsAFailedUploadAgain) {
    if (!getenv("DISPLAY") && !getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display to make a GL window on";
    TestDisplay display(SDL_RENDERER_ACCELERATED);
    ASSERT_TRUE(SetUpDisplay(display)) << SDL_GetError();
    if (!display.OnGl()) GTEST_SKIP() << "no GL window on this video driver";
    ExpectTheTexturePathShowsEveryChange(display, LoseTheTexture);
}

// The probe's verdict: a server offering any direct rendering has a GPU
// behind it; one offering none leaves GL to the processor; one that cannot
// be asked is not judged, unless Mesa was told to rasterise in software.
TEST(GlProbeTest, JudgesDirectIndirectAndUnknownServers) {
    auto offering = [](std::vector<std::string> names) {
        return
            [names](const char* extension) { return std::find(names.begin(), names.end(), extension) != names.end(); };
    };
    EXPECT_TRUE(RendersIndirectly(offering({})));
    EXPECT_TRUE(RendersIndirectly(offering({"GLX", "MIT-SHM", "RANDR"})));
    for (const char* direct : {"DRI3", "DRI2", "NV-GLX"}) {
        EXPECT_FALSE(RendersIndirectly(offering({direct}))) << direct;
        EXPECT_FALSE(RendersIndirectly(offering({"GLX", direct, "MIT-SHM"}))) << direct;
    }

    const auto kept = [](const char* name) {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    const auto display = kept("DISPLAY"), software = kept("LIBGL_ALWAYS_SOFTWARE"), gallium = kept("GALLIUM_DRIVER");
    setenv("DISPLAY", ":65531", 1);  // no server there
    unsetenv("LIBGL_ALWAYS_SOFTWARE");
    unsetenv("GALLIUM_DRIVER");
    EXPECT_FALSE(GlRunsOnProcessor("x11")) << "no server to ask";
    EXPECT_FALSE(GlRunsOnProcessor("wayland"));
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    EXPECT_TRUE(GlRunsOnProcessor("x11"));
    setenv("LIBGL_ALWAYS_SOFTWARE", "0", 1);
    setenv("GALLIUM_DRIVER", "llvmpipe", 1);
    EXPECT_TRUE(GlRunsOnProcessor("wayland"));
    for (auto [name, value] :
         {std::pair{"DISPLAY", &display}, {"LIBGL_ALWAYS_SOFTWARE", &software}, {"GALLIUM_DRIVER", &gallium}})
        *value ? setenv(name, (*value)->c_str(), 1) : unsetenv(name);
}

// Our own stretch against SDL's software renderer with linear filtering, on
// a picture of text, thin lines and noise, at the sizes players have.
TEST(LinearStretchTest, MatchesSdlsLinearStretchWithinTwoLevels) {
    HeadlessDisplay picture;
    ASSERT_TRUE(SetUpDisplay(picture));
    const BrushId black = picture.CreateBrush(kBlack);
    const PenId green = picture.CreatePen(1, {0, 120, 0});
    Canvas* canvas = picture.TakeContext();
    canvas->FillRect(0, 0, 800, 600, black);
    canvas->SelectPen(green);
    for (int x = 0; x < 800; x += 37) {
        canvas->MoveTo(x, 0);
        canvas->LineTo(799 - x, 599);
    }
    canvas->SetTextTransparent();
    canvas->SetTextColor(kWhite);
    for (int y = 0; y < 600; y += 40) canvas->TextOut(y, y, "Ammo1:100 Vazede type Varerav");
    picture.ReleaseContext();
    SDL_Surface* source = picture.Picture().Surface();
    std::uint32_t seed = 1;
    for (int y = 500; y < 600; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(source->pixels) + y * source->pitch);
        for (int x = 0; x < 800; ++x) row[x] = (seed = seed * 1103515245 + 12345) >> 8;
    }

    for (auto [w, h] : {std::pair{1024, 768}, {1440, 1080}, {1280, 960}}) {
        SDL_Surface* sdl = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_XRGB8888);
        SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(sdl);
        SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, source);
        ASSERT_TRUE(texture) << SDL_GetError();
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderFlush(renderer);

        std::vector<std::uint32_t> ours(static_cast<std::size_t>(w) * h);
        LinearStretch stretch;
        ASSERT_TRUE(stretch.Prepare(800, 600, w, h));
        stretch.Run(source->pixels, source->pitch, ours.data(), w * 4, {0, h});
        int most = 0;
        double sum = 0;
        for (int y = 0; y < h; ++y) {
            const auto* theirs =
                reinterpret_cast<const std::uint32_t*>(static_cast<std::uint8_t*>(sdl->pixels) + y * sdl->pitch);
            for (int x = 0; x < w; ++x)
                for (int shift : {0, 8, 16}) {
                    const int d =
                        std::abs(int(theirs[x] >> shift & 255) - int(ours[std::size_t(y) * w + x] >> shift & 255));
                    most = std::max(most, d);
                    sum += d;
                }
        }
        EXPECT_LE(most, 2) << w << " x " << h;
        EXPECT_LT(sum / (3.0 * w * h), 0.2) << w << " x " << h;
        SDL_DestroyTexture(texture);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(sdl);
    }
}

}  // namespace
}  // namespace platform
