/*
 * Brings up a private PostgreSQL server through its command-line tools and creates databases in it
 * through libpq. The constructor goes step by step, from finding the binaries to starting the
 * server, and the first failure leaves its reason in m_why with m_running false. The destructor
 * stops the server only if it started, but removes the folder whenever one was made.
 */
#include "support/PgCluster.h"

#include <libpq-fe.h>

#include <pwd.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>

namespace gwtest {

namespace {

constexpr const char* kPort = "5432";  // only names the socket file inside our own folder

// The environment variable wins and is returned unchecked, so a wrong path shows up later as a
// failed initdb. Otherwise the newest version from 17 down to 13 that has an initdb is taken.
std::string findBinDir() {
    const char* fromEnvironment = std::getenv("GEMWALL_PG_BIN");
    if (fromEnvironment != nullptr) return fromEnvironment;
    std::error_code ec;
    for (const char* version : {"17", "16", "15", "14", "13"}) {
        std::string dir = std::string("/usr/lib/postgresql/") + version + "/bin";
        if (std::filesystem::exists(dir + "/initdb", ec)) return dir;
    }
    return "";
}

}  // namespace

PgCluster::PgCluster() {
    m_bin = findBinDir();
    if (m_bin.empty()) {
        m_why = "PostgreSQL server binaries not found (install postgresql)";
        return;
    }
    char pattern[] = "/tmp/gemwall-pg-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        m_why = "cannot make a temporary folder";
        return;
    }
    m_dir = pattern;
    if (geteuid() == 0) {
        passwd* user = getpwnam("postgres");
        if (user == nullptr) {
            m_why = "running as root and there is no postgres user to run PostgreSQL as";
            return;
        }
        // mkdtemp gives access to the owner alone, so the postgres user could not write here
        // without this change.
        if (chown(m_dir.c_str(), user->pw_uid, user->pw_gid) != 0) {
            m_why = "cannot hand the temporary folder to the postgres user";
            return;
        }
        // From here on run() switches user for each command, including the stop in the destructor.
        m_asPostgres = true;
    }
    if (!run("'" + m_bin + "/initdb' -D '" + m_dir + "/data' -A trust -U postgres --no-sync " +
             "-E UTF8 > '" + m_dir + "/initdb.log' 2>&1")) {
        m_why = "initdb failed (see " + m_dir + "/initdb.log)";
        return;
    }
    // -w waits until the server is ready, so createDatabase can connect straight away.
    if (!run("'" + m_bin + "/pg_ctl' -D '" + m_dir + "/data' -l '" + m_dir + "/server.log' -w " +
             "-o \"-k '" + m_dir + "' -c listen_addresses='' -p " + kPort + "\" start " +
             "> /dev/null 2>&1")) {
        m_why = "pg_ctl start failed (see " + m_dir + "/server.log)";
        return;
    }
    m_running = true;
}

PgCluster::~PgCluster() {
    if (m_running) {
        // Immediate mode skips the orderly shutdown, which is fine for data about to be deleted;
        // -w keeps the folder in place until the server has gone.
        run("'" + m_bin + "/pg_ctl' -D '" + m_dir + "/data' -m immediate -w stop > /dev/null 2>&1");
    }
    if (!m_dir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
}

bool PgCluster::run(const std::string& command) {
    std::string line = m_asPostgres ? "runuser -u postgres -- sh -c \"" : "sh -c \"";
    for (char c : command) {
        // The command passes through two shells. Escaping the characters that stay active inside
        // double quotes lets the inner one receive it unchanged: -o "-k becomes -o \"-k on the
        // outer line.
        if (c == '"' || c == '\\' || c == '$' || c == '`') line += '\\';
        line += c;
    }
    line += "\"";
    return std::system(line.c_str()) == 0;
}

std::string PgCluster::uri(const std::string& database) const {
    // A host that starts with a slash is taken by libpq as the folder of the Unix socket.
    return "postgresql://postgres@/" + database + "?host=" + m_dir + "&port=" + kPort;
}

std::string PgCluster::createDatabase(const std::string& name) {
    if (!m_running) return "";
    // CREATE DATABASE has to be sent from an existing database, and initdb makes one called
    // postgres.
    PGconn* conn = PQconnectdb(uri("postgres").c_str());
    bool ok = PQstatus(conn) == CONNECTION_OK;
    if (ok) {
        PGresult* result = PQexec(conn, ("CREATE DATABASE \"" + name + "\"").c_str());
        ok = PQresultStatus(result) == PGRES_COMMAND_OK;
        PQclear(result);
    }
    // Needed after a failed connection too, as libpq allocates the object either way.
    PQfinish(conn);
    return ok ? uri(name) : "";
}

}  // namespace gwtest
