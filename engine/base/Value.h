/*
 * Wraps a number or a string in a counted object whose value is fixed at construction. The private
 * constructors make create() the way in, so outside code gets autoreleased instances.
 */
#pragma once

#include "engine/base/Ref.h"

#include <string>

namespace eng {

// Small reference-counted payloads for notifications and action call-backs.
class Integer : public Ref {
public:
    static Integer* create(long long value);
    long long getValue() const { return m_value; }

private:
    explicit Integer(long long value) : m_value(value) {}
    long long m_value;
};

class String : public Ref {
public:
    static String* create(std::string value);
    const std::string& getString() const { return m_value; }

private:
    explicit String(std::string value) : m_value(std::move(value)) {}
    std::string m_value;
};

}  // namespace eng
