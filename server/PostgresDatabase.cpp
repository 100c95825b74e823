#include "server/PostgresDatabase.h"

#include <libpq-fe.h>

#include <cstring>

namespace gwserver {

namespace {

// SQLSTATE of a serialization failure and of a deadlock: another writer won; try again.
bool isConflictState(const char* state) {
    return state != nullptr &&
           (std::strcmp(state, "40001") == 0 || std::strcmp(state, "40P01") == 0);
}

}  // namespace

std::unique_ptr<Database> PostgresDatabase::open(const std::string& uri, std::string& error) {
    PGconn* conn = PQconnectdb(uri.c_str());
    if (conn == nullptr || PQstatus(conn) != CONNECTION_OK) {
        // libpq's message names host and database, never the password.
        error = std::string("cannot connect to PostgreSQL: ") +
                (conn != nullptr ? PQerrorMessage(conn) : "out of memory");
        while (!error.empty() && (error.back() == '\n' || error.back() == ' ')) error.pop_back();
        PQfinish(conn);
        return nullptr;
    }
    std::unique_ptr<PostgresDatabase> database(new PostgresDatabase(conn));
    if (!database->execScript("SET client_min_messages = warning")) {
        error = database->lastError();
        return nullptr;
    }
    return database;
}

PostgresDatabase::~PostgresDatabase() {
    PQfinish(m_conn);
}

bool PostgresDatabase::execScript(const std::string& script) {
    return exec(script, {}, nullptr);
}

bool PostgresDatabase::exec(const std::string& sql, const std::vector<std::string>& params,
                            std::vector<Row>* rows) {
    m_conflict = false;
    std::vector<const char*> values;
    values.reserve(params.size());
    for (const std::string& p : params) values.push_back(p.c_str());
    PGresult* result = params.empty() ? PQexec(m_conn, sql.c_str())
                                      : PQexecParams(m_conn, sql.c_str(), int(params.size()),
                                                     nullptr, values.data(), nullptr, nullptr, 0);
    ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        // Only the primary message: the detail lines may quote row values (device hashes,
        // documents), which never go to the log.
        const char* primary =
            result != nullptr ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
        m_error = primary != nullptr ? primary : PQerrorMessage(m_conn);
        while (!m_error.empty() && m_error.back() == '\n') m_error.pop_back();
        m_conflict =
            result != nullptr && isConflictState(PQresultErrorField(result, PG_DIAG_SQLSTATE));
        PQclear(result);
        return false;
    }
    if (rows != nullptr && status == PGRES_TUPLES_OK) {
        int count = PQntuples(result);
        int columns = PQnfields(result);
        for (int r = 0; r < count; ++r) {
            Row row;
            for (int c = 0; c < columns; ++c) {
                if (PQgetisnull(result, r, c)) {
                    row.emplace_back();
                } else {
                    row.emplace_back(
                        std::string(PQgetvalue(result, r, c), size_t(PQgetlength(result, r, c))));
                }
            }
            rows->push_back(std::move(row));
        }
    }
    PQclear(result);
    return true;
}

bool PostgresDatabase::begin() {
    const char* kBegin = "BEGIN ISOLATION LEVEL SERIALIZABLE";
    if (execScript(kBegin)) return true;
    // A connection lost since the last request (a database restart, say) is made again here,
    // so one failed request does not leave the server failing for good.
    if (PQstatus(m_conn) == CONNECTION_OK && PQtransactionStatus(m_conn) != PQTRANS_UNKNOWN) {
        return false;
    }
    PQreset(m_conn);
    if (PQstatus(m_conn) != CONNECTION_OK) {
        m_error = "the PostgreSQL connection is lost";
        return false;
    }
    return execScript(kBegin);
}

bool PostgresDatabase::commit() {
    return execScript("COMMIT");
}

void PostgresDatabase::rollback() {
    if (PQtransactionStatus(m_conn) != PQTRANS_IDLE) PQclear(PQexec(m_conn, "ROLLBACK"));
}

}  // namespace gwserver
