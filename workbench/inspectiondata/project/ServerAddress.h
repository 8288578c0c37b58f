#pragma once

#include "host/Export.h"

#include <QString>

#include <optional>

namespace inspection {

/// Where a database on a MariaDB or MySQL server is, and who asks for it.
struct INSPECTIONDATA_API ServerAddress {
    QString user;
    QString password;
    QString host; ///< empty for this machine's socket; "localhost" means that too, as everywhere with MySQL
    int port = 0; ///< up to 65535, 0 for the usual one
    QString database;
    QString socket; ///< path, empty for the usual one
    bool readOnly = false;

    /// Without the password and the wish to read only, for messages.
    QString shown() const;
};

/// Whether a database is named by a server's address and not by the path of a SQLite file.
INSPECTIONDATA_API bool isServerAddress(const QString& url);

/// Reads "mysql://USER:PASSWORD@HOST:PORT/DATABASE?socket=/path&mode=ro". Everything but the database may be
/// left out, every part may be percent-encoded. Without a password in it, that of the environment variable
/// CORRIDOR_DATABASE_PASSWORD counts. Nothing when it is no such address.
INSPECTIONDATA_API std::optional<ServerAddress> serverAddress(const QString& url);

/// The same database for reading only.
INSPECTIONDATA_API QString forReading(const QString& serverUrl);

/// The address without its password, or the path as it is; for messages.
INSPECTIONDATA_API QString shownDatabase(const QString& url);

} // namespace inspection
