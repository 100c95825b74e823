/*
 * Chooses the database backend from the target's prefix and passes the target on whole.
 */
#include "server/Database.h"

#include "server/PostgresDatabase.h"
#include "server/SqliteDatabase.h"

namespace gwserver {

std::unique_ptr<Database> Database::open(const std::string& target, std::string& error) {
    // rfind with position 0 matches only at the very start, so a file path containing the prefix
    // further on still goes to SQLite.
    if (target.rfind("postgresql://", 0) == 0 || target.rfind("postgres://", 0) == 0) {
        return PostgresDatabase::open(target, error);
    }
    return SqliteDatabase::open(target, error);
}

}  // namespace gwserver
