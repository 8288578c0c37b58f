#pragma once

#include "host/Export.h"

#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

/// The one face of the project's database, whatever driver is behind it.
namespace mysqlhelper {

using KV_Blob = std::vector<unsigned char>;

/// A field's value. Texts are GBK here and UTF-8 in the database.
using KV_Value = std::variant<std::monostate, std::int64_t, double, std::string, KV_Blob>;

/// Field map: column name (ASCII) to value; std::monostate is NULL.
using KV_Record = std::map<std::string, KV_Value>;
using KV_Rows = std::vector<KV_Record>;

/// What every operation of KV_MySQL throws when the database refuses. `what()` is one English line.
class INSPECTIONDATA_API KV_MySQL_Exception : public std::runtime_error {
public:
    explicit KV_MySQL_Exception(const std::string& message);
    ~KV_MySQL_Exception() override;
};

class Driver;

/// A connection. Belongs to the thread that opened it. Values are always bound, never pasted into the text.
/// Statements are written alike for every driver: names in double quotes, texts in single ones.
class INSPECTIONDATA_API KV_MySQL {
public:
    /// `url` (UTF-8) is the path of a SQLite file, created if missing, or a database on a MariaDB or MySQL
    /// server, "mysql://USER:PASSWORD@HOST:PORT/DATABASE?socket=/path". Throws when it cannot be opened.
    ///
    /// A connection to a server that was lost is made anew by the next statement, which takes up to five
    /// seconds; no statement that changes something is ever run twice by that. A transaction does not outlive
    /// its connection: it fails, and nothing of it is stored.
    explicit KV_MySQL(const std::string& url);
    ~KV_MySQL();
    KV_MySQL(const KV_MySQL&) = delete;
    KV_MySQL& operator=(const KV_MySQL&) = delete;

    bool isOpen() const;

    // Texts of statements are GBK, like values. Everything below throws KV_MySQL_Exception when the database
    // refuses.

    /// Rows of a select; "?" in `sql` stand for the values in `bound`, in order.
    KV_Rows queryRecord(const std::string& sql, const std::vector<KV_Value>& bound = {});
    /// Any other statement. Returns the number of rows that it names, changed or not.
    std::int64_t execute(const std::string& sql, const std::vector<KV_Value>& bound = {});
    /// Fields that are not given take the default of their column. Returns the id of the new row.
    std::int64_t insertRecord(const std::string& table, const KV_Record& fields);
    /// Sets `fields` in the rows that `condition` ("where id=7") names; no fields, no statement. "?" in the
    /// condition stand for `bound`. Returns the number of rows that it names, changed or not.
    std::int64_t updateRecord(const std::string& table, const KV_Record& fields, const std::string& condition,
                              const std::vector<KV_Value>& bound = {});
    /// Returns the number of rows deleted.
    std::int64_t deleteRecord(const std::string& table, const std::string& condition,
                              const std::vector<KV_Value>& bound = {});

    /// A transaction for as long as the object lives; rolled back unless committed.
    class INSPECTIONDATA_API Transaction {
    public:
        explicit Transaction(KV_MySQL& database);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        /// Throws when the database refuses; then nothing of the transaction is stored.
        void commit();

    private:
        KV_MySQL& m_database;
        bool m_open = true;
    };

    /// What differs between databases; for the host itself.
    Driver& driver() const { return *m_driver; }

private:
    std::unique_ptr<Driver> m_driver;
};

} // namespace mysqlhelper
