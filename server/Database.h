#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace gwserver {

// One SQL connection. Statements use $1, $2, … placeholders and are the same text on every
// backend; parameters and results travel as text (NULL as nothing). Not thread-safe: the
// caller serialises use.
class Database {
public:
    using Row = std::vector<std::optional<std::string>>;

    virtual ~Database() = default;

    // Runs a script of statements without parameters (the schema).
    virtual bool execScript(const std::string& script) = 0;
    // Runs one statement; rows, when given, receives the result rows. False on any failure,
    // with lastError() telling why.
    virtual bool exec(const std::string& sql, const std::vector<std::string>& params,
                      std::vector<Row>* rows = nullptr) = 0;
    // A transaction that sees and writes a consistent store; commit() makes it durable.
    virtual bool begin() = 0;
    virtual bool commit() = 0;
    virtual void rollback() = 0;
    // True when the last failure was a conflict with another writer, worth one more try.
    virtual bool lastFailureIsConflict() const = 0;
    virtual const std::string& lastError() const = 0;

    // Opens "postgresql://…" (or "postgres://…") with libpq, anything else as a SQLite file.
    // Nothing on failure, with error set.
    static std::unique_ptr<Database> open(const std::string& target, std::string& error);
};

}  // namespace gwserver
