#pragma once

#include <string>

namespace gwtest {

// A throwaway PostgreSQL cluster from the system's packages, for tests and benchmarks: made
// with initdb in a temporary folder, listening only on a Unix socket inside it (no network),
// trust authentication, stopped and removed on destruction. As root it runs as the postgres
// user (PostgreSQL refuses to run as root). When it cannot start, isRunning() is false and
// why() says so, for a clear skip.
class PgCluster {
public:
    PgCluster();
    ~PgCluster();
    PgCluster(const PgCluster&) = delete;
    PgCluster& operator=(const PgCluster&) = delete;

    bool isRunning() const { return m_running; }
    const std::string& why() const { return m_why; }
    // A fresh, empty database; its libpq URI, or "" when it could not be made.
    std::string createDatabase(const std::string& name);

private:
    bool run(const std::string& command);
    std::string uri(const std::string& database) const;

    std::string m_dir;
    std::string m_bin;
    std::string m_why;
    bool m_asPostgres = false;
    bool m_running = false;
};

}  // namespace gwtest
