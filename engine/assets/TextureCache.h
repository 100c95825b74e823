#pragma once

#include "engine/assets/Image.h"
#include "engine/assets/Texture2D.h"
#include "engine/base/RefPtr.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace eng {

class TaskQueue;

// The textures of the game, keyed by the full path they were loaded from. Main thread only,
// except for the reading that addImageAsync and prefetchImage hand to its loader threads.
// A picture is cached with its size read from its header; its pixels are decoded when they are
// first read or drawn, or, while a window shows frames, already on the loader thread.
class TextureCache {
public:
    static TextureCache* getInstance();
    // Stops the loader threads (each finishes the picture it is decoding), drops the callbacks
    // of loads not delivered yet without calling them, and releases the cached textures.
    static void destroyInstance();

    // The texture of the picture name resolves to (FileUtils, with the resolver's fallback).
    // A second call with the same picture returns the same texture. nullptr when the picture
    // is missing or is no PNG or JPEG with a sound header, logged once per name; such a picture
    // is not read again until removeAllTextures(). Only the header is read here: a body found
    // damaged when the pixels are first read gives a transparent picture (see Image). A name
    // that gave a texture still cached gives it again without a look at the disk, until
    // FileUtils' look-ups change (its generation).
    Texture2D* addImage(const std::string& name);
    // A texture made from a copy of image under key (its pixels decoded when first read, if
    // they still wait; the image is left as it was). When key is already cached that texture
    // is returned. nullptr for a null or empty image.
    Texture2D* addImage(const Image* image, const std::string& key);
    // Loads the picture on a loader thread and calls callback on the main thread, from the
    // cache's task queue, with the texture already in the cache (nullptr when the picture
    // is missing or bad). Callbacks run in the order the loads were asked for, never from
    // within this call. Pending loads wait while the queue is not run.
    void addImageAsync(const std::string& name, std::function<void(Texture2D*)> callback);
    // Starts reading the picture name resolves to on a loader thread (decoding it too while
    // decoding ahead), with no callback: a later addImage of it takes what was read (waiting
    // for it if the read still runs) instead of reading again. Nothing happens for a picture
    // cached, missing, known bad or already being fetched. For launches: decode what the next
    // screens show while this one runs.
    void prefetchImage(const std::string& name);
    // While a hold is on (a window's renderer holds one while it lives), background loads also
    // decode the pixels on the loader threads, so no frame that draws them waits. Without one
    // (headless) they read the file and its header only. Holds are counted; main thread only.
    static void holdDecodingAhead();
    static void releaseDecodingAhead();
    static bool isDecodingAhead();

    // The queue whose runs deliver background loads; null restores the main thread's
    // (TaskQueue::mainThread(), which the Director runs).
    void setTaskQueue(std::shared_ptr<TaskQueue> queue);

    // The cached texture under a full path, or under the full path name resolves to; nullptr.
    Texture2D* getTextureForKey(const std::string& nameOrPath) const;
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& nameOrPath);
    // Drops the textures that nothing but the cache holds.
    void removeUnusedTextures();
    void removeAllTextures();
    size_t getTextureCount() const;

    // Background loads (reads, and decodes while decoding ahead) finished since the cache was
    // created.
    size_t getAsyncDecodeCount() const;
    // Blocks until count background decodes have finished (or the cache is stopping). Tests use
    // it to know that a frame will deliver, instead of waiting on the wall clock.
    void waitForAsyncDecodes(size_t count) const;
    // Blocks until every background decode asked for so far has finished (or the cache is
    // stopping); their callbacks still run from the queue. A headless run calls it before each
    // frame, so a load takes the same number of frames on any machine.
    void waitForQueuedDecodes() const;
    // Loads asked for whose callbacks have not run yet.
    size_t getPendingAsyncCount() const { return m_requests.size(); }

private:
    // One addImageAsync call. The loader threads write only image, decoded and decodeOk,
    // under m_asyncMutex; everything else belongs to the main thread. decodePixels is set
    // before the request reaches a loader.
    struct AsyncRequest {
        std::string name;
        std::string fullPath;  // empty: the picture is missing
        std::function<void(Texture2D*)> callback;
        bool needsDecode = false;
        // Decode the pixels on the loader too, not only the header.
        bool decodePixels = false;
        // An earlier request for the same picture still in flight: this one takes its result.
        std::shared_ptr<AsyncRequest> leader;
        // The texture cached when the load was asked for, or the result once delivered.
        RefPtr<Texture2D> texture;
        Image image;
        bool decoded = false;
        bool decodeOk = false;
    };

    TextureCache();
    ~TextureCache();

    static TextureCache* s_instance;
    static int s_decodeAheadHolds;

    std::shared_ptr<TaskQueue> m_taskQueue;  // never null
    // Pictures being fetched ahead by prefetchImage, by full path; taken by addImage.
    std::map<std::string, std::shared_ptr<AsyncRequest>> m_prefetches;

    std::string resolveKey(const std::string& nameOrPath) const;
    Texture2D* insertTexture(Image& image, const std::string& fullPath);
    void reportFailure(const std::string& name, const char* reason);

    void startLoaders();
    void stopLoaders();
    void runLoader();
    void schedulePoll();
    static void poll(uint64_t generation, uint64_t serial);
    // Delivers finished requests from the front, in order. False when a callback destroyed
    // the cache: this object is gone and nothing more may be touched.
    bool deliverFinished();
    Texture2D* completeRequest(AsyncRequest& request);

    std::map<std::string, RefPtr<Texture2D>> m_textures;
    // The key each name passed to addImage resolved to, while FileUtils' look-up generation is
    // m_namesGeneration: sprites made from file names every frame skip the file look-up.
    std::unordered_map<std::string, std::string> m_keyByName;
    uint64_t m_namesGeneration = 0;
    std::set<std::string> m_reportedNames;
    std::set<std::string> m_undecodablePaths;

    uint64_t m_generation = 0;
    uint64_t m_pollSerial = 0;
    std::deque<std::shared_ptr<AsyncRequest>> m_requests;

    mutable std::mutex m_asyncMutex;
    mutable std::condition_variable m_jobReady;
    mutable std::condition_variable m_decodeDone;
    std::deque<std::shared_ptr<AsyncRequest>> m_jobs;
    std::vector<std::thread> m_loaders;
    bool m_stopping = false;
    size_t m_decodeCount = 0;
    size_t m_queuedDecodeCount = 0;  // decodes handed to the loaders, under m_asyncMutex
};

}  // namespace eng
