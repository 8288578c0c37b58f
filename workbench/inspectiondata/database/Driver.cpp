#include "workbench/inspectiondata/database/Driver.h"

#include "workbench/inspectiondata/database/MariaDbDriver.h"
#include "workbench/inspectiondata/database/SqliteDriver.h"
#include "workbench/inspectiondata/project/ServerAddress.h"

namespace mysqlhelper {

namespace {

QString level(int depth) {
    return QStringLiteral("level%1").arg(depth);
}

} // namespace

Driver::~Driver() = default;

// The version is read first: what is stored between it and the rows makes them newer than it says, never
// older.
const KV_Rows& Driver::queryKept(const QString& sql, const KV_Values& bound) {
    const std::optional<DataVersion> version = dataVersion();
    if (!version || version != m_keptVersion) {
        m_kept.clear();
        m_keptVersion = version;
    }
    const auto key = std::make_pair(sql, bound);
    const auto kept = m_kept.find(key);
    return kept != m_kept.end() ? kept->second : m_kept.emplace(key, query(sql, bound)).first->second;
}

void Driver::begin() {
    control(isInTransaction() ? "savepoint " + level(m_openTransactions) : QString(dialect().begin));
    ++m_openTransactions;
}

void Driver::beginReading() {
    control(dialect().beginReading);
    ++m_openTransactions;
}

void Driver::commit() {
    const int depth = m_openTransactions - 1;
    control(depth == 0 ? QStringLiteral("commit") : "release savepoint " + level(depth));
    m_openTransactions = depth;
    if (depth == 0) {
        transactionEnded();
    }
}

void Driver::rollBack() {
    const int depth = m_openTransactions - 1;
    try {
        if (depth == 0) {
            control(QStringLiteral("rollback"));
        } else {
            control("rollback to " + level(depth));
            control("release savepoint " + level(depth));
        }
    } catch (const KV_MySQL_Exception&) {
        // The database has rolled back by itself, as it does when the disk is full or the connection is lost.
    }
    m_openTransactions = depth;
    if (depth == 0) {
        transactionEnded();
    }
}

std::unique_ptr<Driver> openDriver(const std::string& url) {
    const QString name = QString::fromStdString(url);
    if (!inspection::isServerAddress(name)) {
        return std::make_unique<SqliteDriver>(name);
    }
    const auto address = inspection::serverAddress(name);
    if (!address) {
        throw KV_MySQL_Exception(
            "not a database address, which is "
            "mysql://USER:PASSWORD@HOST:PORT/DATABASE?socket=/path with a PORT up to 65535");
    }
    return std::make_unique<MariaDbDriver>(*address);
}

} // namespace mysqlhelper
