#include "flash/display/MovieClip.h"

#include <algorithm>

#include "flash/Runtime.h"
#include "flash/display/Art.h"
#include "flash/display/Classes.h"
#include "flash/errors/Error.h"

namespace flash::display {

MovieClip::~MovieClip() {
  if (runtime_) runtime_->delistClip(*this);
}

void MovieClip::construct() {
  Sprite::construct();
  Runtime& rt = Runtime::current();
  timeline_ = symbol();
  if (timeline_) slots_.reset(timeline_->children.size());
  const bool madeByCode = !placedByTimeline();
  playReported_ = !madeByCode;
  rt.enlistClip(*this, rt.advancePassSkippedBy(madeByCode));
  // The art of frame 1 is there before the class's own construction body runs; the frame-1 script
  // waits for the next frame-scripts step.
  buildChildren();
  scriptPending_ = true;
  rt.needsScript(*this);
}

int32_t MovieClip::totalFrames() const { return symbol() ? symbol()->frames : 1; }

std::string MovieClip::currentLabel() const {
  const movie::Symbol* s = symbol();
  if (!s) return "";
  int best = 0;
  std::string label;
  for (const auto& [name, frame] : s->labels) {
    if (frame <= frame_ && frame >= best) {
      best = frame;
      label = name;
    }
  }
  return label;
}

std::string MovieClip::currentFrameLabel() const {
  return symbol() ? std::string(symbol()->labelOn(frame_)) : std::string();
}

const std::vector<const movie::Shape*>& MovieClip::drawnShapes() const { return shapesOnFrame(symbol(), frame_); }

// --- gotos ------------------------------------------------------------------------------------------

int32_t MovieClip::frameOf(std::string_view label) const {
  const int frame = symbol() ? symbol()->frameOfLabel(label) : 0;
  if (frame == 0) throw errors::labelNotFound(label, "Scene 1");
  return frame;
}

void MovieClip::gotoAndPlay(int32_t frame) { gotoFrame(frame, Goto::Play); }
void MovieClip::gotoAndPlay(std::string_view label) { gotoFrame(frameOf(label), Goto::Play); }
void MovieClip::gotoAndStop(int32_t frame) { gotoFrame(frame, Goto::Stop); }
void MovieClip::gotoAndStop(std::string_view label) { gotoFrame(frameOf(label), Goto::Stop); }

void MovieClip::gotoAndPlay(const Value& frameOrLabel) {
  if (frameOrLabel.isString()) return gotoAndPlay(std::string_view(frameOrLabel.string()));
  gotoAndPlay(frameOrLabel.toInt32());
}

void MovieClip::gotoAndStop(const Value& frameOrLabel) {
  if (frameOrLabel.isString()) return gotoAndStop(std::string_view(frameOrLabel.string()));
  gotoAndStop(frameOrLabel.toInt32());
}

void MovieClip::nextFrame() { gotoFrame(frame_ + 1, Goto::Stop); }

void MovieClip::gotoFrame(int32_t frame, Goto mode) {
  frame = std::clamp(frame, 1, totalFrames());
  if (runningScript_ > 0) {
    // From inside this clip's own frame script: when the script returns, the last one wins.
    deferredGoto_ = {frame, mode};
    return;
  }
  Runtime* rt = Runtime::currentOrNull();
  if (rt) rt->checkMiniFrameNesting();  // before anything moves
  setPlaying(mode == Goto::Play);
  if (playing_) playReported_ = true;
  auto keep = weak_from_this().lock();
  if (frame != frame_) {
    setFrame(frame);  // a goto reads the new frame while children leave and arrive
    enterFrame(frame);
  }
  if (rt) rt->miniFrame();
}

void MovieClip::setPlaying(bool playing) {
  playing_ = playing;
  if (runtime_) runtime_->clipPlays(*this, playing);
}

// --- the timeline -----------------------------------------------------------------------------------

void MovieClip::setFrame(int32_t frame) {
  if (shapesOnFrame(timeline_, frame) != shapesOnFrame(timeline_, frame_)) contentChanged();
  frame_ = frame;
}

void MovieClip::advance() {
  const int32_t total = timeline_ ? timeline_->frames : 1;
  if (total <= 1) return;
  // Playing on, the children that leave go while currentFrame still reads the frame they were on;
  // on the wrap to frame 1 it already reads 1.
  const int32_t next = frame_ < total ? frame_ + 1 : 1;
  if (next == 1) setFrame(1);
  enterFrame(next);
}

bool MovieClip::childrenComeOrGoNext() const {
  if (!timeline_) return false;
  const int32_t next = frame_ < timeline_->frames ? frame_ + 1 : 1;
  for (size_t i = 0; i < slots_.size(); ++i) {
    const bool on = timeline_->children[i].onFrame(next);
    if (slots_[i].object() ? !on : on && !slots_[i].removedByCode()) return true;
  }
  return false;
}

void MovieClip::prefetchForAdvance(int stage) const {
  switch (stage) {
    case 0:
      __builtin_prefetch(&timeline_);
      __builtin_prefetch(reinterpret_cast<const char*>(&slots_ + 1) - 1);
      break;
    case 1:
      if (slots_.inHeap()) {
        __builtin_prefetch(slots_.data());
      } else if (childrenComeOrGoNext()) {
        // The clip is reached through its owners, and its list of children changes.
        prefetchOwnership();
        __builtin_prefetch(&children());
      }
      break;
    default:
      if (!timeline_) return;
      // The children that move on the next frame: movePlacement writes their position. A child that
      // leaves is taken out of the list of children, reached through its owners and let go of.
      const int32_t next = frame_ < timeline_->frames ? frame_ + 1 : 1;
      bool comesOrGoes = false;  // as childrenComeOrGoNext(), found in the same pass
      for (size_t i = 0; i < slots_.size(); ++i) {
        const movie::TimelineChild& child = timeline_->children[i];
        const DisplayObject* object = slots_[i].object();
        if (!child.onFrame(next)) {
          if (object) {
            object->prefetchForRemoval();
            comesOrGoes = true;
          }
        } else if (!object) {
          comesOrGoes |= !slots_[i].removedByCode();
        } else if (child.keys.size() > 1) {
          object->prefetchPlacement();
        }
      }
      if (comesOrGoes) {
        if (slots_.inHeap()) prefetchOwnership();
        __builtin_prefetch(children().data());
      }
  }
}

void MovieClip::prefetchForBuild(int stage) const {
  if (stage == 0) {
    prefetchOwnership();
    __builtin_prefetch(&frame_);
    __builtin_prefetch(&children());
  } else {
    __builtin_prefetch(children().data());
  }
}

void MovieClip::enterFrame(int32_t frame) {
  const auto keep = removeChildrenLeavingFor(frame);
  setFrame(frame);
  Runtime* rt = Runtime::currentOrNull();
  if (const movie::Symbol* s = timeline_) {
    bool arrivals = false;
    for (size_t i = 0; i < slots_.size(); ++i) {
      const movie::TimelineChild& child = s->children[i];
      if (!child.onFrame(frame)) continue;
      if (DisplayObject* object = slots_[i].object()) {
        if (child.keys.size() > 1) object->movePlacement(child.placementAt(frame), child.changing);
      } else if (!slots_[i].removedByCode()) {
        arrivals = true;
      }
    }
    if (arrivals && !childrenPending_ && rt) {
      childrenPending_ = true;
      rt->needsChildren(*this);
    }
  }
  const size_t index = static_cast<size_t>(frame - 1);
  if (scripted_ && index < scripts_.size() && scripts_[index] && !scriptPending_ && rt) {
    scriptPending_ = true;
    rt->needsScript(*this);
  }
}

std::shared_ptr<Object> MovieClip::removeChildrenLeavingFor(int32_t frame) {
  std::shared_ptr<Object> self;
  const movie::Symbol* s = timeline_;
  if (!s) return self;
  for (size_t i = 0; i < slots_.size(); ++i) {
    if (s->children[i].onFrame(frame)) continue;
    DisplayObject* object = slots_[i].object();
    slots_[i].clear(false);  // the timeline's own removal, or outside its span: it may come again
    if (object && s->children[i].masks >= 0) {
      // A mask layer that ends shows what it masked whole again.
      DisplayObject* masked = slots_[size_t(s->children[i].masks)].object();
      if (masked && masked->maskObject() == object) masked->setMask(nullptr);
    }
    if (object) {
      if (!self) self = weak_from_this().lock();
      object->setTimelineIndex(-1);
      auto keep = std::static_pointer_cast<DisplayObject>(object->shared_from_this());
      Runtime::current().guard([&] {
        if (keep->parentRaw() == this) removeChild(keep);
      });
    }
  }
  return self;
}

void MovieClip::childLeft(DisplayObject& child) {
  const int index = child.timelineIndex();
  if (index < 0 || static_cast<size_t>(index) >= slots_.size() ||
      slots_[static_cast<size_t>(index)].object() != &child) {
    return;
  }
  // Code took away a child the timeline placed: it stays away while the playhead is in its span.
  slots_[static_cast<size_t>(index)].clear(true);
  child.setTimelineIndex(-1);
}

void MovieClip::buildChildren() {
  childrenPending_ = false;
  const movie::Symbol* s = symbol();
  if (!s) return;
  auto keep = weak_from_this().lock();
  std::vector<bool> placed;  // which children arrived, kept only where the art has mask layers
  if (s->maskLayers) placed.assign(slots_.size(), false);
  for (size_t i = 0; i < slots_.size(); ++i) {
    const movie::TimelineChild& record = s->children[i];
    if (slots_[i].object() || slots_[i].removedByCode() || !record.onFrame(frame_) || !record.symbol) continue;
    Runtime::current().guard([&] {
      auto child = flash::display::makeInstance(*record.symbol);
      child->setName(record.name);
      child->applyPlacement(record.placementAt(frame_));
      child->setTimelineIndex(static_cast<int>(i));
      slots_[i].place(child.get());
      placeAndConstruct(child, timelineDepth(i));
    });
    if (!placed.empty()) placed[i] = slots_[i].object() != nullptr;
  }
  if (!placed.empty()) {
    std::vector<DisplayObject*> objects(slots_.size());
    for (size_t i = 0; i < slots_.size(); ++i) objects[i] = slots_[i].object();
    maskArtSiblings(*s, objects, placed);
  }
}

size_t MovieClip::timelineDepth(size_t slot) const {
  // Above the timeline's children that come before it, beneath the rest. Those are the objects of the
  // slots before it (code may have reordered them): found among the children by address, so that the
  // children themselves are not read.
  const auto& list = children();
  size_t depth = 0;
  for (size_t j = 0; j < slot; ++j) {
    const DisplayObject* earlier = slots_[j].object();
    if (!earlier) continue;
    for (size_t k = list.size(); k-- > depth;) {
      if (list[k].get() == earlier) {
        depth = k + 1;
        break;
      }
    }
  }
  return depth;
}

void MovieClip::Slots::reset(size_t size) {
  Slot* const heap = size > kInline ? new Slot[size] : nullptr;
  if (inHeap()) delete[] heap_;
  size_ = static_cast<uint32_t>(size);
  if (heap) {
    heap_ = heap;
  } else {
    std::fill(std::begin(inline_), std::end(inline_), Slot{});
  }
}

void MovieClip::addFrameScript(int32_t index, FrameScript script) {
  if (index < 0) return;
  const size_t i = static_cast<size_t>(index);
  if (i >= scripts_.size()) scripts_.resize(i + 1);
  scripts_[i] = std::move(script);
  scripted_ = std::any_of(scripts_.begin(), scripts_.end(), [](const FrameScript& f) { return bool(f); });
}

void MovieClip::runScript() {
  scriptPending_ = false;
  const size_t index = static_cast<size_t>(frame_ - 1);
  if (index >= scripts_.size() || !scripts_[index]) return;
  auto keep = weak_from_this().lock();
  const FrameScript script = scripts_[index];  // the script may replace itself
  ++runningScript_;
  Runtime::current().guard(script);
  if (--runningScript_ == 0 && deferredGoto_) {
    const auto [frame, mode] = *deferredGoto_;
    deferredGoto_.reset();
    Runtime::current().guard([&] { gotoFrame(frame, mode); });
  }
}

}  // namespace flash::display
