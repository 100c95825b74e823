/*
 * Keeps one texture per key and hands it out again on later requests, reading picture files on the
 * calling thread or on loader threads. A synchronous addImage tries the remembered name, then the
 * texture map, then a prefetched result, and reads the file itself last. Loaders take jobs from
 * m_jobs, publish results under m_asyncMutex and signal m_decodeDone, on which the waiting methods
 * sleep. The maps of textures, names and failures have no lock, so they must stay on the main
 * thread.
 */
#include "engine/assets/TextureCache.h"

#include "engine/base/TaskQueue.h"

#include "engine/assets/FileUtils.h"
#include "engine/base/Log.h"

namespace eng {

namespace {

// Two threads keep a loading screen busy without competing with the main thread for long.
constexpr int kLoaderThreads = 2;

// Gives each cache its own number, so a poll left in the task queue by a destroyed cache does not
// act on the one made after it.
uint64_t s_nextGeneration = 1;

}  // namespace

TextureCache* TextureCache::s_instance = nullptr;
int TextureCache::s_decodeAheadHolds = 0;

TextureCache* TextureCache::getInstance() {
    if (s_instance == nullptr) s_instance = new TextureCache();
    return s_instance;
}

// The pointer is cleared before the delete. When a callback destroys the cache, deliverFinished
// further up the stack finds null or another generation here and returns without touching the dead
// object.
void TextureCache::destroyInstance() {
    TextureCache* cache = s_instance;
    s_instance = nullptr;
    delete cache;
}

TextureCache::TextureCache()
    : m_taskQueue(TaskQueue::mainThread()), m_generation(s_nextGeneration++) {}

TextureCache::~TextureCache() {
    // The loaders must be joined first: until then they still use m_jobs, the mutex and the
    // condition variables.
    stopLoaders();
    m_requests.clear();
    m_jobs.clear();
}

std::string TextureCache::resolveKey(const std::string& nameOrPath) const {
    // An exact key wins over the file look-up, so a texture added from an Image under a key that
    // names no file can still be found.
    if (m_textures.count(nameOrPath) != 0) return nameOrPath;
    return FileUtils::getInstance()->fullPathForFilename(nameOrPath);
}

void TextureCache::reportFailure(const std::string& name, const char* reason) {
    if (m_reportedNames.insert(name).second) {
        log("TextureCache: %s %s", reason, name.c_str());
    }
}

void TextureCache::holdDecodingAhead() {
    ++s_decodeAheadHolds;
}

void TextureCache::releaseDecodingAhead() {
    // A surplus release is ignored. Were the count to fall to -1, the next hold would only bring
    // it back to 0 and have no effect.
    if (s_decodeAheadHolds > 0) --s_decodeAheadHolds;
}

bool TextureCache::isDecodingAhead() {
    return s_decodeAheadHolds > 0;
}

// Consumes image, so callers must not use its pixels afterwards. It replaces whatever is stored
// under fullPath, which is why callers look there first. The cache keeps the reference; the
// returned pointer is borrowed.
Texture2D* TextureCache::insertTexture(Image& image, const std::string& fullPath) {
    Texture2D* texture = Texture2D::createWithImage(std::move(image), fullPath);
    if (texture == nullptr) return nullptr;
    m_textures[fullPath] = texture;
    return texture;
}

Texture2D* TextureCache::addImage(const std::string& name) {
    FileUtils* files = FileUtils::getInstance();
    const uint64_t generation = files->getLookupGeneration();
    // A changed generation means names may now resolve to other files, so all remembered keys go.
    // The textures stay, since they are keyed by full path.
    if (generation != m_namesGeneration) {
        m_keyByName.clear();
        m_namesGeneration = generation;
    } else if (auto known = m_keyByName.find(name); known != m_keyByName.end()) {
        auto cached = m_textures.find(known->second);
        if (cached != m_textures.end()) return cached->second.get();
    }
    std::string fullPath = files->fullPathForFilename(name);
    if (fullPath.empty()) {
        reportFailure(name, "cannot find");
        return nullptr;
    }
    m_keyByName[name] = fullPath;
    auto found = m_textures.find(fullPath);
    if (found != m_textures.end()) return found->second.get();
    // A known bad file ends here without another read or log line.
    if (m_undecodablePaths.count(fullPath) != 0) return nullptr;

    Texture2D* texture = nullptr;
    if (auto prefetch = m_prefetches.find(fullPath); prefetch != m_prefetches.end()) {
        std::shared_ptr<AsyncRequest> request = std::move(prefetch->second);
        // The prefetch leaves the map whether or not it succeeded, so its result is used at most
        // once.
        m_prefetches.erase(prefetch);
        std::unique_lock<std::mutex> lock(m_asyncMutex);
        // The loader writes the request under this mutex. Once decoded is seen true it writes no
        // more, so the image can be used after unlocking. If the wait ended because of m_stopping
        // instead, the file is read below on this thread.
        m_decodeDone.wait(lock, [&] { return request->decoded || m_stopping; });
        if (request->decoded) {
            lock.unlock();
            if (request->decodeOk) texture = insertTexture(request->image, fullPath);
            if (texture == nullptr) {
                m_undecodablePaths.insert(fullPath);
                reportFailure(name, "cannot decode");
            }
            return texture;
        }
    }
    Image image;
    texture = image.initWithImageFile(fullPath) ? insertTexture(image, fullPath) : nullptr;
    if (texture == nullptr) {
        m_undecodablePaths.insert(fullPath);
        reportFailure(name, "cannot decode");
    }
    return texture;
}

Texture2D* TextureCache::addImage(const Image* image, const std::string& key) {
    auto found = m_textures.find(key);
    if (found != m_textures.end()) return found->second.get();
    if (image == nullptr || image->isEmpty()) {
        log("TextureCache: no picture given for %s", key.c_str());
        return nullptr;
    }
    // insertTexture empties the image it is given, so the caller's const picture is copied first.
    Image copy = *image;
    return insertTexture(copy, key);
}

Texture2D* TextureCache::getTextureForKey(const std::string& nameOrPath) const {
    auto found = m_textures.find(resolveKey(nameOrPath));
    return found == m_textures.end() ? nullptr : found->second.get();
}

void TextureCache::removeTexture(Texture2D* texture) {
    for (auto it = m_textures.begin(); it != m_textures.end(); ++it) {
        if (it->second.get() == texture) {
            m_textures.erase(it);
            return;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& nameOrPath) {
    m_textures.erase(resolveKey(nameOrPath));
}

void TextureCache::removeUnusedTextures() {
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        // A count of 1 is the cache's own RefPtr. A load waiting for delivery that already holds
        // its texture counts as a user too.
        if (it->second->getReferenceCount() == 1) {
            it = m_textures.erase(it);
        } else {
            ++it;
        }
    }
}

// m_reportedNames is kept, so a picture that fails again after this is read again but not logged
// again.
void TextureCache::removeAllTextures() {
    m_textures.clear();
    m_keyByName.clear();
    m_undecodablePaths.clear();
}

size_t TextureCache::getTextureCount() const {
    return m_textures.size();
}

size_t TextureCache::getAsyncDecodeCount() const {
    std::lock_guard<std::mutex> lock(m_asyncMutex);
    return m_decodeCount;
}

// The count is a total since the cache was created, failed reads and prefetches included, not a
// number of further decodes. With 3 finished, waiting for 3 returns at once.
void TextureCache::waitForAsyncDecodes(size_t count) const {
    std::unique_lock<std::mutex> lock(m_asyncMutex);
    m_decodeDone.wait(lock, [&] { return m_decodeCount >= count || m_stopping; });
}

void TextureCache::waitForQueuedDecodes() const {
    std::unique_lock<std::mutex> lock(m_asyncMutex);
    m_decodeDone.wait(lock, [&] { return m_decodeCount >= m_queuedDecodeCount || m_stopping; });
}

void TextureCache::startLoaders() {
    if (!m_loaders.empty()) return;
    for (int i = 0; i < kLoaderThreads; ++i) m_loaders.emplace_back([this] { runLoader(); });
}

void TextureCache::stopLoaders() {
    {
        std::lock_guard<std::mutex> lock(m_asyncMutex);
        // Set under the mutex so that a thread between testing its condition and falling asleep
        // cannot miss the notification.
        m_stopping = true;
    }
    m_jobReady.notify_all();
    m_decodeDone.notify_all();
    // The mutex is free by now, because a loader in the middle of a picture needs it to publish
    // before it can exit.
    for (std::thread& loader : m_loaders) loader.join();
    m_loaders.clear();
}

void TextureCache::runLoader() {
    for (;;) {
        std::shared_ptr<AsyncRequest> job;
        {
            std::unique_lock<std::mutex> lock(m_asyncMutex);
            m_jobReady.wait(lock, [&] { return m_stopping || !m_jobs.empty(); });
            // Tested before taking a job, so jobs still queued at shutdown are dropped unread.
            if (m_stopping) return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        // Only FileUtils (thread-safe reads) and the resolver's picture hook run here.
        Image image;
        bool ok = image.initWithImageFile(job->fullPath);
        // A damaged body still gives a picture (transparent, logged), as on the main thread.
        if (ok && job->decodePixels) image.decode();
        {
            std::lock_guard<std::mutex> lock(m_asyncMutex);
            job->image = std::move(image);
            job->decodeOk = ok;
            job->decoded = true;
            ++m_decodeCount;
            // Dropped before the main thread can see the result: the request (and the texture
            // it will hold) must be freed on the main thread, never here.
            job.reset();
        }
        m_decodeDone.notify_all();
    }
}

}  // namespace eng
