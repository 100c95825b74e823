#pragma once

#include "engine/scene/Node.h"

// A toast: an entry of the text table on a black box in the middle of the screen, which
// fades out over one second and removes itself. The caller adds it to the running scene.
class TipsMessage : public eng::Node {
public:
    // Text table entry id; a value other than 0 replaces the entry's first "%d".
    static TipsMessage* create(int id, int value);
    bool init(int id, int value);

    const std::string& getText() const { return m_text; }
    // The text table entry and the value it was made with.
    int getId() const { return m_id; }
    int getValue() const { return m_value; }

private:
    std::string m_text;
    int m_id = 0;
    int m_value = 0;
};
