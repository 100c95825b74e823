// The array of tracks: ids, waiting tracks, the merge into frame order, and packing.

#include "engine/core/FlatTweens.h"

#include <algorithm>  // std::sort of the waiting tracks, std::move of records

namespace eng {

// The kWaiting bit of m_where[id] says which arrays hold the track, and the other bits are its
// index there. Whatever moves a track must rewrite m_where, since the id stays the same while the
// index changes.
FlatTweens::Track& FlatTweens::track(Id id) {
    const uint32_t where = m_where[id];
    return (where & kWaiting) != 0 ? m_waiting[where & ~kWaiting] : m_tracks[where];
}

const FlatTweens::Track& FlatTweens::track(Id id) const {
    const uint32_t where = m_where[id];
    return (where & kWaiting) != 0 ? m_waiting[where & ~kWaiting] : m_tracks[where];
}

FlatTweens::TrackInfo& FlatTweens::info(Id id) {
    const uint32_t where = m_where[id];
    return (where & kWaiting) != 0 ? m_waitingInfos[where & ~kWaiting] : m_infos[where];
}

// stepFrame branches on mode, not on held, so a hold has to replace the mode. The first hold saves
// it and the last release restores it: a Move that is paused and then removed still has Move in
// heldMode, not Held.
void FlatTweens::setHeld(Track& track, uint8_t held) {
    if (track.held == 0 && held != 0) {
        track.heldMode = track.mode;
        track.mode = Mode::Held;
    } else if (track.held != 0 && held == 0) {
        track.mode = track.heldMode;
    }
    track.held = held;
}

// Marks the track and leaves it in place; its slot and id are given back later by beginFrame,
// mergeWaiting or packTracks. A second call returns early, so the counters do not change twice.
void FlatTweens::remove(Id id) {
    Track& removed = track(id);
    if ((removed.held & kRemoved) != 0) return;
    // Read before setHeld overwrites mode; a paused track already has its real mode in heldMode.
    const Mode mode = removed.held != 0 ? removed.heldMode : removed.mode;
    setHeld(removed, static_cast<uint8_t>(removed.held | kRemoved));
    // Waiting tracks are not counted, because beginFrame drops them without a pack.
    if ((m_where[id] & kWaiting) == 0) ++m_removedTracks;
    if (mode == Mode::Object) return;
    --m_flatCount;
    Op& root = m_ops[info(id).firstOp];
    // The records stay where they are; an owner of kNone tells compact to skip root.size of them.
    root.owner = kNone;
    m_deadOps += root.size;
}

void FlatTweens::setPaused(Id id, bool paused) {
    Track& changed = track(id);
    setHeld(changed,
            static_cast<uint8_t>(paused ? changed.held | kPaused : changed.held & ~kPaused));
}

bool FlatTweens::isLive(Id id) const {
    return id < m_where.size() && (track(id).held & kRemoved) == 0;
}

void FlatTweens::beginFrame(uint64_t frame) {
    if (m_waiting.empty()) return;
    // The tracks that may step in this frame, in frame order; the others wait on.
    m_order.clear();
    for (std::size_t i = 0; i < m_waiting.size(); ++i) {
        // A track added in frame 7 enters the array in beginFrame(8) at the earliest.
        if ((m_waiting[i].held & kRemoved) == 0 && m_waitingInfos[i].addedFrame < frame) {
            m_order.push_back(static_cast<uint32_t>(i));
        }
    }
    std::sort(m_order.begin(), m_order.end(), [this](uint32_t a, uint32_t b) {
        return m_waitingInfos[a].key < m_waitingInfos[b].key;
    });
    if (!m_order.empty()) {
        if (m_tracks.empty() || m_infos.back().key < m_waitingInfos[m_order.front()].key) {
            // The usual case: new targets, whose tracks come after every other.
            for (uint32_t index : m_order) append(m_tracks, m_infos, index);
        } else {
            mergeWaiting();
        }
    }
    // This has to follow the copying above, as m_order holds indices into m_waiting. Tracks just
    // copied match neither branch and drop out, and kept never passes i, so no entry is
    // overwritten before it is read.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < m_waiting.size(); ++i) {
        const Track& waiting = m_waiting[i];
        if ((waiting.held & kRemoved) != 0) {
            m_freeIds.push_back(m_waitingInfos[i].id);
        } else if (m_waitingInfos[i].addedFrame >= frame) {
            m_waiting[kept] = waiting;
            m_waitingInfos[kept] = m_waitingInfos[i];
            m_where[m_waitingInfos[i].id] = kWaiting | static_cast<uint32_t>(kept);
            ++kept;
        }
    }
    m_waiting.resize(kept);
    m_waitingInfos.resize(kept);
}

void FlatTweens::append(std::vector<Track>& tracks, std::vector<TrackInfo>& infos,
                        uint32_t waitingIndex) {
    m_where[m_waitingInfos[waitingIndex].id] = static_cast<uint32_t>(tracks.size());
    tracks.push_back(m_waiting[waitingIndex]);
    infos.push_back(m_waitingInfos[waitingIndex]);
}

void FlatTweens::mergeWaiting() {
    // Into the merge room, which keeps its size between frames, leaving the removed behind.
    m_mergedTracks.clear();
    m_mergedInfos.clear();
    m_mergedTracks.reserve(m_tracks.size() + m_order.size());
    m_mergedInfos.reserve(m_tracks.size() + m_order.size());
    std::size_t next = 0;
    for (std::size_t i = 0; i < m_tracks.size(); ++i) {
        if ((m_tracks[i].held & kRemoved) != 0) {
            m_freeIds.push_back(m_infos[i].id);
            continue;
        }
        // With keys 10 and 30 in the array and 20 and 40 waiting, 20 goes in ahead of 30, and 40
        // is left for the loop at the end.
        while (next < m_order.size() && m_waitingInfos[m_order[next]].key < m_infos[i].key) {
            append(m_mergedTracks, m_mergedInfos, m_order[next++]);
        }
        m_where[m_infos[i].id] = static_cast<uint32_t>(m_mergedTracks.size());
        m_mergedTracks.push_back(m_tracks[i]);
        m_mergedInfos.push_back(m_infos[i]);
    }
    while (next < m_order.size()) append(m_mergedTracks, m_mergedInfos, m_order[next++]);
    m_tracks.swap(m_mergedTracks);
    m_infos.swap(m_mergedInfos);
    m_removedTracks = 0;
}

// Slides the live tracks down in place and keeps their order, which beginFrame relies on when it
// compares keys with the last entry.
void FlatTweens::packTracks() {
    std::size_t write = 0;
    for (std::size_t read = 0; read < m_tracks.size(); ++read) {
        if ((m_tracks[read].held & kRemoved) != 0) {
            m_freeIds.push_back(m_infos[read].id);
            continue;
        }
        if (write != read) {
            m_tracks[write] = m_tracks[read];
            m_infos[write] = m_infos[read];
        }
        m_where[m_infos[write].id] = static_cast<uint32_t>(write);
        ++write;
    }
    m_tracks.resize(write);
    m_infos.resize(write);
    m_removedTracks = 0;
}

// Of 12 tracks, 3 removed ones are enough to pack (3 * 4 >= 12) and 2 are not. Of 100 records, 50
// dead ones are enough and 49 are not.
void FlatTweens::compact() {
    // Only when at least a quarter of the array is unused, so packing costs less than the
    // frames it saves.
    if (m_removedTracks > 0 && m_removedTracks * 4 >= m_tracks.size()) packTracks();
    // Likewise for the records, at half.
    if (m_deadOps == 0 || m_deadOps * 2 < m_ops.size()) return;
    std::size_t write = 0;
    for (std::size_t read = 0; read < m_ops.size();) {
        // Size and owner are read before the move, which can overwrite the head of this run when
        // the two ranges overlap.
        const std::size_t size = m_ops[read].size;
        const uint32_t owner = m_ops[read].owner;
        if (owner != kNone) {
            if (write != read)
                std::move(m_ops.begin() + read, m_ops.begin() + read + size, m_ops.begin() + write);
            TrackInfo& movedInfo = info(owner);
            // hotOp is an index into m_ops like firstOp and keeps its distance from it: 25 in a
            // run moved from 20 to 8 becomes 13. It must be worked out before firstOp changes.
            if (movedInfo.hotOp != kNoHot) {
                movedInfo.hotOp =
                    movedInfo.hotOp - movedInfo.firstOp + static_cast<uint32_t>(write);
            }
            movedInfo.firstOp = static_cast<uint32_t>(write);
            write += size;
        }
        read += size;
    }
    m_ops.resize(write);
    m_deadOps = 0;
}

}  // namespace eng
