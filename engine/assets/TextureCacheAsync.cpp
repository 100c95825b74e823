#include "engine/assets/TextureCache.h"

#include "engine/assets/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/TaskQueue.h"

namespace eng {

void TextureCache::addImageAsync(const std::string& name,
                                 std::function<void(Texture2D*)> callback) {
    auto request = std::make_shared<AsyncRequest>();
    request->name = name;
    request->callback = std::move(callback);
    // The name is resolved here, on the main thread, with the same fallback as addImage.
    request->fullPath = FileUtils::getInstance()->fullPathForFilename(name);
    if (request->fullPath.empty()) {
        reportFailure(name, "cannot find");
    } else if (auto found = m_textures.find(request->fullPath); found != m_textures.end()) {
        request->texture = found->second;
    } else if (m_undecodablePaths.count(request->fullPath) == 0) {
        for (const std::shared_ptr<AsyncRequest>& earlier : m_requests) {
            if (earlier->needsDecode && earlier->fullPath == request->fullPath) {
                request->leader = earlier;
                break;
            }
        }
        if (request->leader == nullptr) {
            request->needsDecode = true;
            request->decodePixels = isDecodingAhead();
            startLoaders();
            {
                std::lock_guard<std::mutex> lock(m_asyncMutex);
                m_jobs.push_back(request);
                ++m_queuedDecodeCount;
            }
            m_jobReady.notify_one();
        }
    }
    m_requests.push_back(std::move(request));
    schedulePoll();
}

void TextureCache::prefetchImage(const std::string& name) {
    std::string fullPath = FileUtils::getInstance()->fullPathForFilename(name);
    // A missing picture is reported by the load that needs it, not here.
    if (fullPath.empty() || m_textures.count(fullPath) != 0 ||
        m_undecodablePaths.count(fullPath) != 0 || m_prefetches.count(fullPath) != 0) {
        return;
    }
    auto request = std::make_shared<AsyncRequest>();
    request->name = name;
    request->fullPath = fullPath;
    request->needsDecode = true;
    request->decodePixels = isDecodingAhead();
    m_prefetches[fullPath] = request;
    startLoaders();
    {
        std::lock_guard<std::mutex> lock(m_asyncMutex);
        m_jobs.push_back(request);
        ++m_queuedDecodeCount;
    }
    m_jobReady.notify_one();
}

void TextureCache::setTaskQueue(std::shared_ptr<TaskQueue> queue) {
    m_taskQueue = queue != nullptr ? std::move(queue) : TaskQueue::mainThread();
}

void TextureCache::schedulePoll() {
    // Only the main thread posts polls, so a loader thread never holds the queue. A newer poll
    // supersedes the older ones still queued.
    uint64_t generation = m_generation;
    uint64_t serial = ++m_pollSerial;
    m_taskQueue->post([generation, serial] { poll(generation, serial); });
}

void TextureCache::poll(uint64_t generation, uint64_t serial) {
    TextureCache* cache = s_instance;
    if (cache == nullptr || cache->m_generation != generation || cache->m_pollSerial != serial) {
        return;
    }
    if (!cache->deliverFinished()) return;
    // Tasks posted while the queue runs wait for the next frame: one poll per frame.
    if (!cache->m_requests.empty() && cache->m_pollSerial == serial) cache->schedulePoll();
}

bool TextureCache::deliverFinished() {
    uint64_t generation = m_generation;
    while (!m_requests.empty()) {
        std::shared_ptr<AsyncRequest> request = m_requests.front();
        if (request->needsDecode) {
            std::lock_guard<std::mutex> lock(m_asyncMutex);
            if (!request->decoded) break;
        }
        m_requests.pop_front();
        Texture2D* texture = completeRequest(*request);
        if (request->callback) {
            // The callback may load more, remove textures, or destroy the cache.
            RefPtr<Texture2D> hold(texture);
            request->callback(texture);
            if (s_instance == nullptr || s_instance->m_generation != generation) return false;
        }
    }
    return true;
}

Texture2D* TextureCache::completeRequest(AsyncRequest& request) {
    if (request.fullPath.empty()) return nullptr;
    if (request.leader != nullptr) {
        request.texture = request.leader->texture;
    } else if (request.needsDecode) {
        auto found = m_textures.find(request.fullPath);
        if (found != m_textures.end()) {
            // A synchronous addImage loaded it meanwhile.
            request.texture = found->second;
        } else if (request.decodeOk) {
            request.texture = insertTexture(request.image, request.fullPath);
        }
        if (request.texture == nullptr) {
            m_undecodablePaths.insert(request.fullPath);
            reportFailure(request.name, "cannot decode");
        }
        return request.texture.get();
    }
    // Cached when asked for, or by the leader: the callback gets what the cache holds now, and
    // finds it in the cache even if it was removed in between.
    auto found = m_textures.find(request.fullPath);
    if (found != m_textures.end()) {
        request.texture = found->second;
    } else if (request.texture != nullptr) {
        m_textures[request.fullPath] = request.texture;
    }
    return request.texture.get();
}

}  // namespace eng
