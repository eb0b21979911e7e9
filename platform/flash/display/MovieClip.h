#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "flash/display/Sprite.h"

namespace flash {
class Runtime;
}

namespace flash::display {

// A clip with a timeline: numbered frames (from 1), labels, frame scripts, and the children that the
// timeline places and removes with the frame.
class MovieClip : public Sprite {
  FLASH_CLASS("flash.display.MovieClip")

 public:
  using FrameScript = std::function<void()>;

  MovieClip() = default;
  explicit MovieClip(const movie::Symbol* symbol) : Sprite(symbol) {}
  ~MovieClip() override;
  void construct() override;

  // 0 for a clip without a timeline (made by code from no symbol).
  int32_t currentFrame() const { return symbol() ? frame_ : 0; }
  int32_t totalFrames() const;
  // The label of the current frame or of the nearest labelled frame before it; "" when none.
  std::string currentLabel() const;
  // The label of the current frame itself; "" when it has none.
  std::string currentFrameLabel() const;
  // A clip made by code reads false until play() or gotoAndPlay, even while it advances.
  bool isPlaying() const { return playing_ && playReported_; }

  void play() {
    playReported_ = true;
    setPlaying(true);
  }
  void stop() { setPlaying(false); }
  // Frame numbers out of range clamp; an unknown label is the runtime's argument error. A goto from
  // inside this clip's own running frame script takes effect when the script returns; any other runs
  // the small whole-stage frame before it returns, also when it stays on the current frame, and also
  // inside an exitFrame listener (whose nested exitFrame reaches that listener again). Small frames
  // nested too deep make the goto throw the runtime's stack overflow error.
  void gotoAndPlay(int32_t frame);
  void gotoAndPlay(std::string_view label);
  void gotoAndPlay(const Value& frameOrLabel);
  void gotoAndPlay(const char* label) { gotoAndPlay(std::string_view(label)); }
  void gotoAndStop(int32_t frame);
  void gotoAndStop(std::string_view label);
  void gotoAndStop(const Value& frameOrLabel);
  void gotoAndStop(const char* label) { gotoAndStop(std::string_view(label)); }
  void nextFrame();

  // The script of the frame at the 0-based index; a later one replaces it, null clears it.
  void addFrameScript(int32_t index, FrameScript script);
  template <class C>
  void addFrameScript(int32_t index, void (C::*method)()) {
    addFrameScript(index, [this, method] { (static_cast<C*>(this)->*method)(); });
  }

  // Whether the current frame's script waits for the frame-scripts phase (read only: the run runs it).
  bool scriptPending() const { return scriptPending_; }

  const std::vector<const movie::Shape*>& drawnShapes() const override;

 protected:
  void childLeft(DisplayObject& child) override;
  void placeArtChildren() override {}

 private:
  // The run drives the timeline at its steps of the tick; game code moves it only through play, stop and
  // the gotos, so that no frame script can advance a clip or run another's script out of turn.
  friend class flash::Runtime;

  // --- for the run ------------------------------------------------------------------------------
  // Advances one frame (wrapping to frame 1), removing the children that leave.
  void advance();
  bool advancing() const { return playing_; }
  // Asks for the memory that advance() reads, ahead of the call: the clip itself at stage 0, its slots (or,
  // when children come or go, its list of children) at stage 1 (reading the clip), the children that move or
  // leave and the list's entries at stage 2 (reading the slots).
  void prefetchForAdvance(int stage) const;
  // Asks for the memory that buildChildren() reads, ahead of the call: the clip and its list of children
  // at stage 0, the list's entries at stage 1.
  void prefetchForBuild(int stage) const;
  // Builds the timeline children that the current frame places and are missing.
  void buildChildren();
  // Runs the current frame's script if it waits.
  void runScript();
  bool childrenPending() const { return childrenPending_; }
  Runtime* runtime_ = nullptr;  // the run whose list of clips holds it
  size_t runtimeSlot_ = 0;      // its place in that list

  enum class Goto { Play, Stop };
  // Whether the clip advances, told to the run too, which keeps it with the clip's place in its list.
  void setPlaying(bool playing);
  void gotoFrame(int32_t frame, Goto mode);
  int32_t frameOf(std::string_view label) const;
  // Moves the playhead, its art with it.
  void setFrame(int32_t frame);
  // Whether a timeline child leaves or arrives when the clip plays on to its next frame.
  bool childrenComeOrGoNext() const;
  // The playhead enters a frame: leaving children go (a caller that plays on calls it with
  // currentFrame still on the frame before), the others are placed, arrivals and the frame's script
  // wait for their steps.
  void enterFrame(int32_t frame);
  // Removes the timeline children that are not on the frame. The listeners of a removal may let go of the
  // clip: when a child left, the result keeps it alive.
  std::shared_ptr<Object> removeChildrenLeavingFor(int32_t frame);
  // Where the child of a timeline slot goes among the children now.
  size_t timelineDepth(size_t slot) const;

  // A timeline slot: the child the timeline placed, while it is here, or whether code took it away (then
  // it is not made again while the playhead stays within its span). One word.
  class Slot {
   public:
    DisplayObject* object() const { return reinterpret_cast<DisplayObject*>(bits_ & ~kRemovedByCode); }
    bool removedByCode() const { return bits_ & kRemovedByCode; }
    void place(DisplayObject* object) { bits_ = reinterpret_cast<uintptr_t>(object); }
    void clear(bool removedByCode) { bits_ = removedByCode ? kRemovedByCode : 0; }

   private:
    static constexpr uintptr_t kRemovedByCode = 1;  // objects are aligned: the low bit is free
    uintptr_t bits_ = 0;
  };
  // The slots of the timeline's children: the few of a small timeline inside the clip, so that advancing
  // reads no other memory; more on the heap.
  class Slots {
   public:
    Slots() = default;
    Slots(const Slots&) = delete;
    Slots& operator=(const Slots&) = delete;
    ~Slots() {
      if (size_ > kInline) delete[] heap_;
    }
    void reset(size_t size);
    size_t size() const { return size_; }
    bool inHeap() const { return size_ > kInline; }
    Slot* data() { return inHeap() ? heap_ : inline_; }
    const Slot* data() const { return inHeap() ? heap_ : inline_; }
    Slot& operator[](size_t i) { return data()[i]; }
    const Slot& operator[](size_t i) const { return data()[i]; }

   private:
    static constexpr size_t kInline = 2;
    union {
      Slot inline_[kInline] = {};
      Slot* heap_;
    };
    uint32_t size_ = 0;
  };

  // What advancing a frame reads, side by side (40 bytes). The timeline is the symbol the slots were made for.
  const movie::Symbol* timeline_ = nullptr;
  int32_t frame_ = 1;
  bool playing_ : 1 = true;
  bool scriptPending_ : 1 = false;
  bool childrenPending_ : 1 = false;
  bool scripted_ : 1 = false;  // some frame has a script
  bool playReported_ : 1 = true;
  Slots slots_;

  std::vector<FrameScript> scripts_;
  int32_t runningScript_ = 0;  // depth of this clip's own frame scripts on the stack
  std::optional<std::pair<int32_t, Goto>> deferredGoto_;
};

}  // namespace flash::display
