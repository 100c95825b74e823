#pragma once

#include "server/Database.h"

struct pg_conn;

namespace gwserver {

// A PostgreSQL connection through libpq. The password comes from the environment
// (PGPASSWORD) or ~/.pgpass, never from the command line. Transactions are SERIALIZABLE, so
// several servers on one database keep the ladder whole; a conflict is reported as such.
class PostgresDatabase : public Database {
public:
    static std::unique_ptr<Database> open(const std::string& uri, std::string& error);
    ~PostgresDatabase() override;

    bool execScript(const std::string& script) override;
    bool exec(const std::string& sql, const std::vector<std::string>& params,
              std::vector<Row>* rows) override;
    bool begin() override;
    bool commit() override;
    void rollback() override;
    bool lastFailureIsConflict() const override { return m_conflict; }
    const std::string& lastError() const override { return m_error; }

private:
    explicit PostgresDatabase(pg_conn* conn) : m_conn(conn) {}

    pg_conn* m_conn;
    std::string m_error;
    bool m_conflict = false;
};

}  // namespace gwserver
