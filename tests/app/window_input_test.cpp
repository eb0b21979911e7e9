// The window's events as the host's input, with SDL events made by hand (no display needed).

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "Window.h"

namespace {

using vantor::HostInput;
namespace host = vantor::host;
using vantor::InputMapper;

// Zeroing the event first leaves every field not set here at 0. SDL_Event is a union whose members
// all begin with the type, so writing e.button.type also sets the e.type a reader switches on; the
// builders below rely on the same layout.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
  SDL_Event e{};
  e.button.type = type;
  e.button.which = which;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  return e;
}

// The held-button state stays 0, so a Move expected from this event cannot depend on a button
// being down.
SDL_Event mouseMotion(int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.motion.type = SDL_MOUSEMOTION;
  e.motion.which = which;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

// SDL gives finger positions as fractions of the window, 0 to 1, not pixels. A finger is known by
// device and number together, so tests pass a device only where it matters.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID device = 1) {
  SDL_Event e{};
  e.tfinger.type = type;
  e.tfinger.touchId = device;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

// For SDL_WINDOWEVENT_SIZE_CHANGED data1 and data2 are the new width and height; the visibility
// events leave them 0.
SDL_Event window(Uint8 event, int data1 = 0, int data2 = 0) {
  SDL_Event e{};
  e.window.type = SDL_WINDOWEVENT;
  e.window.event = event;
  e.window.data1 = data1;
  e.window.data2 = data2;
  return e;
}

// SDL sets repeat to nonzero on the key-downs it sends while a key is held.
SDL_Event key(SDL_Keycode sym, Uint8 repeat = 0) {
  SDL_Event e{};
  e.key.type = SDL_KEYDOWN;
  e.key.keysym.sym = sym;
  e.key.repeat = repeat;
  return e;
}

// These return HostInput rather than the bare struct so that an expectation can compare them
// directly with what map() gives, which may also be nullopt.
HostInput down(int32_t id, double x, double y) { return host::Pointer{host::Pointer::Down, id, x, y}; }
HostInput move(int32_t id, double x, double y) { return host::Pointer{host::Pointer::Move, id, x, y}; }
HostInput up(int32_t id, double x, double y) { return host::Pointer{host::Pointer::Up, id, x, y}; }
HostInput resize(int32_t width, int32_t height) { return host::Resize{width, height}; }

TEST(WindowInput, TheLeftMouseButtonIsTouchPointZero) {
  InputMapper mapper(1024, 768);
  EXPECT_EQ(mapper.map(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 20)), down(0, 10, 20));
  EXPECT_EQ(mapper.map(mouseMotion(30, 40)), move(0, 30, 40));
  EXPECT_EQ(mapper.map(mouseButton(SDL_MOUSEBUTTONUP, 50, 60)), up(0, 50, 60));
  // Hovering moves the pointer too.
  EXPECT_EQ(mapper.map(mouseMotion(70, 80)), move(0, 70, 80));
}

TEST(WindowInput, OtherButtonsAndTheMouseEchoOfFingersAreLeftOut) {
  InputMapper mapper(1024, 768);
  EXPECT_EQ(mapper.map(mouseButton(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_RIGHT)), std::nullopt);
  EXPECT_EQ(mapper.map(mouseButton(SDL_MOUSEBUTTONUP, 1, 1, SDL_BUTTON_MIDDLE)), std::nullopt);
  // SDL can report a touch a second time as a mouse event marked SDL_TOUCH_MOUSEID. Mapping it too
  // would make one finger both point 0 and its own point.
  EXPECT_EQ(mapper.map(mouseButton(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)), std::nullopt);
  EXPECT_EQ(mapper.map(mouseMotion(1, 1, SDL_TOUCH_MOUSEID)), std::nullopt);
}

// Ids start at 1 because 0 is the mouse's. Positions are multiplied by the window's size: in
// 1000x500, (0.25, 1.0) becomes (250, 500).
TEST(WindowInput, FingersTakeTheLowestFreeIdFromOneAndAreScaledToTheWindow) {
  InputMapper mapper(1000, 500);
  EXPECT_EQ(mapper.map(finger(SDL_FINGERDOWN, 501, 0.5f, 0.5f)), down(1, 500, 250));
  EXPECT_EQ(mapper.map(finger(SDL_FINGERDOWN, 777, 0.25f, 1.0f)), down(2, 250, 500));
  // The same finger number on another device is another finger.
  EXPECT_EQ(mapper.map(finger(SDL_FINGERDOWN, 501, 0.0f, 0.0f, 2)), down(3, 0, 0));
  EXPECT_EQ(mapper.map(finger(SDL_FINGERMOTION, 777, 0.75f, 0.5f)), move(2, 750, 250));
  // Device 1 is the default here, so this lifts the finger holding id 1 and not the one numbered
  // 501 on device 2, which keeps id 3 until the last line.
  EXPECT_EQ(mapper.map(finger(SDL_FINGERUP, 501, 0.5f, 0.25f)), up(1, 500, 125));
  // The lifted finger's id is free again; the others keep theirs.
  EXPECT_EQ(mapper.map(finger(SDL_FINGERDOWN, 900, 0.0f, 0.0f)), down(1, 0, 0));
  EXPECT_EQ(mapper.map(finger(SDL_FINGERUP, 777, 0.0f, 0.0f)), up(2, 0, 0));
  EXPECT_EQ(mapper.map(finger(SDL_FINGERUP, 501, 0.0f, 0.0f, 2)), up(3, 0, 0));
}

// A script's fingers (played into the window's own event queue) are the touch points they name; the
// screen's own fingers take the ids left free.
TEST(WindowInput, AScriptsFingerIsTheTouchPointItNames) {
  InputMapper mapper(1000, 500);
  // The script's finger goes down first, so id 2 is taken when the screen's fingers arrive: 501
  // gets 1, and 502 has to skip to 3.
  EXPECT_EQ(mapper.map(finger(SDL_FINGERDOWN, 2, 0.5f, 0.5f, vantor::kScriptTouchId)), down(2, 500, 250));
  EXPECT_EQ(mapper.map(finger(SDL_FINGERDOWN, 501, 0.25f, 0.5f)), down(1, 250, 250));
  EXPECT_EQ(mapper.map(finger(SDL_FINGERDOWN, 502, 0.0f, 0.0f)), down(3, 0, 0));
  EXPECT_EQ(mapper.map(finger(SDL_FINGERMOTION, 2, 0.75f, 0.5f, vantor::kScriptTouchId)), move(2, 750, 250));
  EXPECT_EQ(mapper.map(finger(SDL_FINGERUP, 2, 1.0f, 1.0f, vantor::kScriptTouchId)), up(2, 1000, 500));
}

TEST(WindowInput, FingersFollowTheWindowsSize) {
  InputMapper mapper(1024, 768);
  // An ASSERT, as the next line rests on the new size: half of 400x200 is (200, 100), where the
  // constructor's size would give (512, 384).
  ASSERT_EQ(mapper.map(window(SDL_WINDOWEVENT_SIZE_CHANGED, 400, 200)), resize(400, 200));
  EXPECT_EQ(mapper.map(finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f)), down(1, 200, 100));
}

TEST(WindowInput, AFingerTheWindowDidNotSeeGoDownIsIgnored) {
  InputMapper mapper(1024, 768);
  EXPECT_EQ(mapper.map(finger(SDL_FINGERMOTION, 5, 0.5f, 0.5f)), std::nullopt);
  EXPECT_EQ(mapper.map(finger(SDL_FINGERUP, 5, 0.5f, 0.5f)), std::nullopt);
  // Lifted twice: the second lift is unknown.
  ASSERT_TRUE(mapper.map(finger(SDL_FINGERDOWN, 6, 0, 0)));
  ASSERT_TRUE(mapper.map(finger(SDL_FINGERUP, 6, 0, 0)));
  EXPECT_EQ(mapper.map(finger(SDL_FINGERUP, 6, 0, 0)), std::nullopt);
}

TEST(WindowInput, OnlyARealSizeChangeResizes) {
  InputMapper mapper(1024, 768);
  // The size given to the constructor counts as already known, so an event repeating it reports
  // nothing.
  EXPECT_EQ(mapper.map(window(SDL_WINDOWEVENT_SIZE_CHANGED, 1024, 768)), std::nullopt);
  EXPECT_EQ(mapper.map(window(SDL_WINDOWEVENT_SIZE_CHANGED, 1024, 600)), resize(1024, 600));
  EXPECT_EQ(mapper.map(window(SDL_WINDOWEVENT_SIZE_CHANGED, 1024, 600)), std::nullopt);
  // 800x600 differs from the current 1024x600, so the nullopt comes from the kind of event and not
  // from an unchanged size.
  EXPECT_EQ(mapper.map(window(SDL_WINDOWEVENT_RESIZED, 800, 600)), std::nullopt);  // its SIZE_CHANGED says it
}

// map() answers nothing for visibility events; it only updates the mapper's state. activation(),
// asked once after a batch, reports a change only if the final state differs from the one last
// reported, so a flicker within a batch cancels out.
TEST(WindowInput, GoingOutOfSightDeactivatesAndComingBackActivatesOncePerChange) {
  const HostInput deactivate = host::Activation{false}, activate = host::Activation{true};
  struct Batch {
    std::vector<Uint8> events;
    std::optional<HostInput> expected;
  };
  // The rows run in order on one mapper and each starts from the state the row before left, so
  // inserting or moving a row can change what later ones should expect. The empty batch shows that
  // a change already reported is not reported again.
  const std::vector<Batch> batches = {
      // A window appearing flickers out and back: still active, nothing to say.
      {{SDL_WINDOWEVENT_SHOWN, SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_SHOWN, SDL_WINDOWEVENT_EXPOSED}, std::nullopt},
      {{SDL_WINDOWEVENT_FOCUS_LOST}, std::nullopt},  // focus is not activation
      {{SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_HIDDEN}, deactivate},
      {{}, std::nullopt},
      {{SDL_WINDOWEVENT_HIDDEN}, std::nullopt},  // already out of sight
      {{SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_SHOWN, SDL_WINDOWEVENT_FOCUS_GAINED}, activate},
      {{SDL_WINDOWEVENT_SHOWN}, std::nullopt},
      {{SDL_WINDOWEVENT_HIDDEN}, deactivate},  // e.g. another desktop
      {{SDL_WINDOWEVENT_SHOWN}, activate},
      {{SDL_WINDOWEVENT_MINIMIZED}, deactivate},
      {{SDL_WINDOWEVENT_MAXIMIZED}, activate},     // restored straight to maximised
      {{SDL_WINDOWEVENT_RESTORED}, std::nullopt},  // un-maximised: was in sight all along
  };
  InputMapper mapper(1024, 768);
  for (size_t i = 0; i < batches.size(); ++i) {
    // The batch number is in the message because every row fails at the same two lines.
    for (Uint8 event : batches[i].events) EXPECT_EQ(mapper.map(window(event)), std::nullopt) << "batch " << i;
    EXPECT_EQ(mapper.activation(), batches[i].expected) << "batch " << i;
  }
}

TEST(WindowInput, F11TogglesFullScreenAndClosingQuits) {
  InputMapper mapper(1024, 768);
  EXPECT_EQ(mapper.map(key(SDLK_F11)), HostInput{host::ToggleFullscreen{}});
  EXPECT_EQ(mapper.map(key(SDLK_F11, 1)), std::nullopt);  // a held key toggles once
  EXPECT_EQ(mapper.map(key(SDLK_F10)), std::nullopt);
  // A quit event carries nothing the mapper needs beyond its type.
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  EXPECT_EQ(mapper.map(quit), HostInput{host::Quit{}});
}

}  // namespace

namespace {

// Both sides shrink by the same factor, the smaller of the two ratios of room to window. For
// 7680x4320 in 1024x768 the width decides: 4320 * 1024 / 7680 = 576. For 800x1280 the height does:
// 800 * 768 / 1280 = 480. For 16384x1 the height would come to 0.0625, so it is held at 1.
TEST(WindowSize, AWindowLargerThanTheDisplayKeepsItsShapeAndFits) {
  struct Case {
    int width, height, roomWidth, roomHeight;
    std::pair<int, int> fitted;
  };
  const Case cases[] = {
      {1024, 768, 1280, 1024, {1024, 768}},   // fits: as asked
      {1280, 1024, 1280, 1024, {1280, 1024}}, // the whole room
      {7680, 4320, 1024, 768, {1024, 576}},   // too wide
      {800, 1280, 1024, 768, {480, 768}},     // too tall
      {2000, 1000, 1000, 1000, {1000, 500}},
      {16384, 1, 1024, 768, {1024, 1}},       // never below a pixel
  };
  for (const Case& c : cases) {
    EXPECT_EQ(vantor::fitWindow(c.width, c.height, c.roomWidth, c.roomHeight), c.fitted)
        << c.width << "x" << c.height << " in " << c.roomWidth << "x" << c.roomHeight;
  }
}

}  // namespace
