/*
 * Holds one catalogue table fully in memory and runs a dataset-style cursor over it, with Browse,
 * Edit and Insert states, bof/eof edges, field lookup by name, case-folded locate, and writes back
 * through the engine table. open takes the connection's read-ahead table when there is one and
 * otherwise reads from the engine, recording the table version so holdsWhatIsStored can later tell
 * whether the rows are still current. Each Row points into the flat cell array, with one cell per
 * field from Row::first, while texts share one store. Edits collect in m_buffer until post writes
 * them through m_source; every cursor move first calls checkBrowseMode, which posts a modified
 * record and cancels an unchanged one. layoutChanged, stateChanged, recordChanged and edgesChanged
 * tell viewers what moved, and deleteRecord holds its signals back while controls are disabled.
 */
#include "catalogue/Query.h"

#include "catalogue/Categories.h"
#include "catalogue/Connection.h"
#include "text/Collation.h"
#include "text/Errors.h"
#include "text/NumberText.h"

namespace teklifo {

// True only for integer and floating metatype ids, so a numeric string is false; valueText uses it
// to send numbers through numberToText.
static bool isNumber(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

Query::Query(Connection* connection, QObject* parent) : QObject(parent), m_connection(connection) {
    // Every change of the rows is announced as a change of the layout.
    connect(this, &Query::layoutChanged, this, [this] {
        // -1 makes the next locate rebuild its hashes, because the row positions they are indexed
        // by may have changed.
        m_locateField = -1;
        // A fresh vector releases the memory, where clear would keep it.
        m_locateHashes = std::vector<quint32>();
    });
}

Query::~Query() = default;

void Query::setTableName(const QString& table) {
    m_table = table;
}

QString Query::commandText() const {
    return QStringLiteral("Select * From ") + m_table;
}

void Query::requireOpen() const {
    if (!isOpen())
        throw DatabaseError(QStringLiteral("'%1' tablosu açık değil; işlem yapılamıyor").arg(m_table));
}

void Query::requireField(int index, const QString& name) const {
    if (index < 0)
        throw DatabaseError(QStringLiteral("'%1' tablosunda '%2' alanı bulunamadı").arg(m_table, name));
}

// Emits only on a real change; open and close set m_state directly and emit stateChanged
// themselves.
void Query::setState(DataSetState state) {
    if (m_state != state) {
        m_state = state;
        Q_EMIT stateChanged();
    }
}

void Query::open() {
    if (isOpen()) return;
    std::optional<ReadAhead::Table> ahead = m_connection->takeReadAhead(m_table);
    // A connect failure from the read-ahead is rethrown outside the try, so it is not reworded as
    // a failure to open this table.
    if (ahead && ahead->connectFailure) std::rethrow_exception(ahead->connectFailure);
    // The connection is opened here only when nothing was read ahead.
    if (!ahead && !m_connection->connected()) m_connection->open();

    std::unique_ptr<EngineTable> source;
    try {
        m_writtenSinceRead = false;
        if (ahead) {
            // Read on the connection's own thread while the caller went on.
            m_readFrom = ahead->engine;
            m_readVersion = ahead->version;
            // A read failure is rethrown inside the try, so a DatabaseError gets the table name in
            // front.
            if (ahead->failure) std::rethrow_exception(ahead->failure);
            source = std::move(ahead->table);
        } else {
            // The version is taken before the rows: a change committed while they are read counts.
            m_readFrom = &m_connection->engine();
            m_readVersion = m_connection->engine().tableVersions({m_table}).front();
            source = m_connection->engine().openTable(m_table);
        }
    } catch (const DatabaseError& e) {
        // Only DatabaseError is reworded; any other exception passes out unchanged.
        throw DatabaseError(QStringLiteral("'%1' tablosu açılamadı: %2").arg(m_table, e.message()));
    }

    RowSet rows = source->takeRows();
    m_rows.clear();
    for (size_t i = 0; i < rows.ids.size(); ++i)
        m_rows.push_back(Row{rows.ids[i], i * size_t(rows.columns)});
    m_cells = std::move(rows.cells);
    m_texts = std::move(rows.texts);
    m_fields = source->fields();
    m_numeric = source->numericFields();
    m_source = std::move(source);
    // After open the cursor is on the first row with bof set; eof is set only for an empty table.
    m_current = m_rows.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.empty();
    m_modified = false;
    m_buffer.clear();
    m_state = DataSetState::Browse;
    Q_EMIT layoutChanged();
    Q_EMIT stateChanged();
    Q_EMIT recordChanged();
}

void Query::close() {
    if (!isOpen()) return;
    m_source.reset();
    m_rows.clear();
    // Clearing alone would keep the capacity; shrinking and the fresh Cells release the memory.
    m_rows.shrink_to_fit();
    m_cells = Cells();
    m_texts.reset();
    m_buffer.clear();
    m_current = -1;
    m_eof = m_bof = true;
    m_modified = false;
    m_state = DataSetState::Inactive;
    Q_EMIT layoutChanged();
    Q_EMIT stateChanged();
    Q_EMIT recordChanged();
}

bool Query::isEmpty() const {
    requireOpen();
    return m_rows.empty();
}

int Query::recordCount() const {
    requireOpen();
    // An unposted new record already sits in m_rows, so it is left out: 10 rows read plus a
    // pending insert count as 10.
    return int(m_rows.size()) - (m_state == DataSetState::Insert ? 1 : 0);
}

int Query::recNo() const {
    // Record numbers are 1-based; a pending new record and an empty cursor have none.
    if (m_state == DataSetState::Insert || m_current < 0) return -1;
    return m_current + 1;
}

int Query::recordNumberOf(int row) const {
    if (m_state == DataSetState::Insert || row < 0 || row >= rowCount()) return -1;
    return row + 1;
}

void Query::moveCursor(int index, bool eof, bool bof) {
    const bool moved = index != m_current;
    const bool edges = eof != m_eof || bof != m_bof;
    m_current = index;
    m_eof = eof;
    m_bof = bof;
    // recordChanged when the row changes, edgesChanged when only the bof/eof flags change, nothing
    // when neither does.
    if (moved)
        Q_EMIT recordChanged();
    else if (edges)
        Q_EMIT edgesChanged();
}

void Query::first() {
    requireOpen();
    checkBrowseMode();
    // An empty table leaves the cursor at -1 with both edges set.
    moveCursor(m_rows.empty() ? -1 : 0, m_rows.empty(), true);
}

void Query::last() {
    requireOpen();
    checkBrowseMode();
    // eof is always set on the last row; bof only when the table is empty, where the index becomes
    // -1.
    moveCursor(int(m_rows.size()) - 1, true, m_rows.empty());
}

void Query::next() {
    requireOpen();
    checkBrowseMode();
    if (m_eof) return;
    // On the last row, next keeps the row and only sets eof, so a while-not-eof loop visits the
    // last row once.
    if (m_current + 1 >= int(m_rows.size()))
        moveCursor(m_current, true, m_bof);
    else
        moveCursor(m_current + 1, false, false);
}

void Query::prior() {
    requireOpen();
    checkBrowseMode();
    if (m_bof) return;
    if (m_current <= 0)
        moveCursor(m_current, m_eof, true);
    else
        moveCursor(m_current - 1, false, false);
}

int Query::moveBy(int distance) {
    requireOpen();
    checkBrowseMode();
    if (m_rows.empty() || distance == 0) return 0;
    const int last = int(m_rows.size()) - 1;
    // Clamped at the ends; eof or bof marks a move cut short. With 5 rows, from index 3 moveBy(4)
    // lands on 4, sets eof and returns 1.
    const int target = std::clamp(m_current + distance, 0, last);
    const int moved = target - m_current;
    const bool eof = distance > 0 && moved < distance;
    const bool bof = distance < 0 && moved > distance;
    moveCursor(target, eof, bof);
    return moved;
}

void Query::moveToIndex(int index) {
    requireOpen();
    // The index names a row as shown now: dropping an unchanged new record above it moves it up.
    const int pending = m_state == DataSetState::Insert ? m_current : -1;
    const size_t shown = m_rows.size();
    checkBrowseMode();
    // Only when the new record was dropped: pending at 2 and index 5 give index 4; a posted record
    // keeps the count and the index.
    if (pending >= 0 && m_rows.size() < shown && index > pending) --index;
    if (index < 0 || index >= int(m_rows.size())) return;
    moveCursor(index, false, false);
}

// Reads from the current row to the end without moving the cursor; NULL gives an empty text, and
// non-text cells are formatted and added to the shared text store.
std::vector<Utf8Text> Query::textsToEnd(const QString& field) {
    requireOpen();
    checkBrowseMode();
    const int f = fieldIndex(field);
    requireField(f, field);
    std::vector<Utf8Text> texts;
    if (m_eof || m_current < 0) return texts;
    texts.reserve(m_rows.size() - size_t(m_current));
    for (int i = m_current; i < int(m_rows.size()); ++i) {
        const Cell& c = cell(i, f);
        if (c.type == Cell::Type::Text)
            texts.push_back(c.utf8());
        else if (c.type == Cell::Type::Null)
            texts.emplace_back();
        else
            texts.push_back(m_texts->add(QStringView(cellText(c))));
    }
    return texts;
}

void Query::moveToEnd() {
    // Jumps to the last row with eof set; bof survives only when there is one row and it was
    // already set.
    if (m_eof || m_current < 0) return;
    moveCursor(int(m_rows.size()) - 1, true, m_bof && m_rows.size() == 1);
}

void Query::passToEnd() {
    first();
    moveToEnd();
}

bool Query::holdsWhatIsStored() const {
    // The first check answers with no server call when the local state already rules it out.
    if (!holdsWhatIsStored(m_readVersion)) return false;
    return holdsWhatIsStored(m_connection->engine().tableVersions({m_table}).front());
}

bool Query::holdsWhatIsStored(std::optional<qint64> versionNow) const {
    // False while editing, after any write since the read, or when no version was recorded.
    if (!isOpen() || m_state != DataSetState::Browse || m_writtenSinceRead || !m_readVersion) return false;
    // A reconnect to another engine makes the read rows stale even with an equal version.
    if (!m_connection->connected() || &m_connection->engine() != m_readFrom) return false;
    return versionNow == m_readVersion;
}

bool Query::locate(const QString& field, const QString& value) {
    requireOpen();
    checkBrowseMode();
    const int f = fieldIndex(field);
    requireField(f, field);
    prepareLocate(f);
    const quint32 wanted = foldedHash(QStringView(value));
    for (int i = 0; i < int(m_locateHashes.size()); ++i) {
        // The hash narrows the search and the case-insensitive text compare rules out collisions;
        // the first match wins.
        if (m_locateHashes[size_t(i)] == wanted && equalsIgnoringCase(cellText(cell(i, f)), value)) {
            m_current = i;
            m_eof = m_bof = false;
            // Shown again even when it was current: the price field may have been overwritten.
            Q_EMIT recordChanged();
            return true;
        }
    }
    // No match leaves the cursor where it was.
    return false;
}

void Query::prepareLocate(const QString& field) {
    requireOpen();
    const int f = fieldIndex(field);
    requireField(f, field);
    prepareLocate(f);
}

void Query::prepareLocate(int f) {
    // The hashes are kept per field and cleared by layoutChanged, so repeated locates on one field
    // hash the rows once.
    if (m_locateField == f) return;
    m_locateHashes.clear();
    m_locateHashes.reserve(m_rows.size());
    for (int i = 0; i < int(m_rows.size()); ++i) {
        const Cell& c = cell(i, f);
        m_locateHashes.push_back(c.type == Cell::Type::Text ? foldedHash(c.utf8())
                                                            : foldedHash(QStringView(cellText(c))));
    }
    m_locateField = f;
}

int Query::fieldIndex(const QString& name) const {
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

bool Query::isNumericField(const QString& name) const {
    const int f = fieldIndex(name);
    // An unknown field is simply not numeric; nothing is thrown.
    return f >= 0 && m_numeric[f];
}

QVariant Query::fieldValue(const QString& name) const {
    requireOpen();
    const int f = fieldIndex(name);
    requireField(f, name);
    // While editing or inserting, the buffer is read, even for fields not yet changed.
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert) return m_buffer[f];
    // A browsing cursor with no row gives an invalid QVariant.
    if (m_current < 0) return {};
    return value(m_current, f);
}

QString Query::fieldText(const QString& name) const {
    const QVariant v = fieldValue(name);
    return valueText(v);
}

QString Query::cellText(const Cell& c) const {
    return c.type == Cell::Type::Text ? c.utf8().toString() : valueText(cellValue(c));
}

StoredRow Query::storedRow(int row) const {
    StoredRow stored{m_rows[size_t(row)].id, {}};
    stored.values.reserve(size_t(m_fields.size()));
    for (int i = 0; i < m_fields.size(); ++i)
        stored.values.push_back(value(row, i));
    return stored;
}

void Query::store(int row, const StoredRow& stored) {
    Row& r = m_rows[size_t(row)];
    r.id = stored.id;
    for (int i = 0; i < m_fields.size(); ++i)
        m_cells[r.first + size_t(i)] = cellOf(stored.values[size_t(i)], *m_texts);
}

QString Query::valueText(const QVariant& value) {
    if (value.isNull() || !value.isValid()) return {};
    if (isNumber(value)) {
        if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int)
            return numberToText(static_cast<long double>(value.toLongLong()));
        return numberToText(static_cast<long double>(value.toDouble()));
    }
    return value.toString();
}

QString Query::displayText(int row, const QString& field) const {
    const int f = fieldIndex(field);
    // row counts positions in m_rows, so a pending new record is included.
    if (f < 0 || row < 0 || row >= rowCount()) return {};
    const bool pending =
        (m_state == DataSetState::Edit || m_state == DataSetState::Insert) && row == m_current;
    return pending ? valueText(m_buffer[f]) : cellText(cell(row, f));
}

void Query::setFieldValue(const QString& name, const QVariant& value) {
    requireOpen();
    const int f = fieldIndex(name);
    requireField(f, name);
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        throw DatabaseError(
            QStringLiteral("'%1' tablosu düzenleme ya da ekleme durumunda değil").arg(m_table));
    m_buffer[f] = value;
    // m_modified decides whether checkBrowseMode posts or cancels the record.
    m_modified = true;
    Q_EMIT fieldChanged(m_fields[f]);
}

void Query::insert() {
    requireOpen();
    checkBrowseMode();
    // The new record goes before the current row, or at 0 when there is none; m_beforeInsert lets
    // cancel return to it.
    const int at = m_current < 0 ? 0 : m_current;
    m_beforeInsert = m_current;
    // The new row's cells, NULL until it is posted.
    m_rows.insert(m_rows.begin() + at, Row{0, m_cells.size()});
    m_cells.resize(m_cells.size() + size_t(m_fields.size()));
    m_buffer.assign(m_fields.size(), QVariant());
    m_current = at;
    m_eof = m_bof = false;
    m_modified = false;
    setState(DataSetState::Insert);
    Q_EMIT layoutChanged();
    Q_EMIT recordChanged();
}

void Query::edit() {
    requireOpen();
    // Already editing or inserting: nothing changes and the buffer is kept.
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert) return;
    // An empty table turns edit into insert.
    if (m_rows.empty()) {
        insert();
        return;
    }
    m_buffer = storedRow(m_current).values;
    m_modified = false;
    setState(DataSetState::Edit);
    Q_EMIT recordChanged();
}

// Typed numbers arrive as texts; they are read in the program's number text before writing.
// A number no plain text can show, and a text with a NUL (which a server cuts short), never
// reach the catalogue.
QVariant Query::storedValue(int field) const {
    const QVariant& value = m_buffer[field];
    if (!m_numeric[field]) {
        if (value.typeId() == QMetaType::QString && value.toString().contains(QChar(0)))
            throw DatabaseError(QStringLiteral("'%1' tablosunun %2 alanındaki metinde NUL karakteri var; "
                                               "kayıt yazılmadı")
                                    .arg(m_table, m_fields[field]));
        return value;
    }
    // Non-text values in a numeric field pass as they are.
    if (value.typeId() != QMetaType::QString) return value;
    const QString text = value.toString().trimmed();
    // Blank or whitespace-only text is stored as NULL.
    if (text.isEmpty()) return QVariant();
    const long double number = textToNumber(text);
    if (!isPlainNumber(number))
        throw DatabaseError(QStringLiteral("'%1' tablosunun %2 alanına '%3' yazılamaz: %4")
                                .arg(m_table, m_fields[field], text, plainNumberRule()));
    return QVariant(static_cast<double>(number));
}

// The dealer knows categories by their names, not their tables.
static DatabaseError changedElsewhere(const QString& table) {
    // The category's name replaces the table name when one matches; otherwise the table name is
    // shown.
    QString shown = table;
    for (const PartCategory& c : Categories)
        if (table.compare(QLatin1String(c.table), Qt::CaseInsensitive) == 0)
            shown = QString::fromUtf16(c.name);
    return DatabaseError(
        QStringLiteral("'%1' kategorisindeki kayıt başka bir kullanıcı tarafından değiştirilmiş ya da "
                       "silinmiş; değişiklik yazılmadı. Kaydı iptal edip kataloğu \"Pc Hazırla\" ile yeniden "
                       "okuyun")
            .arg(shown));
}

void Query::insertRow() {
    std::vector<QVariant> values(m_fields.size());
    for (int i = 0; i < m_fields.size(); ++i)
        values[i] = storedValue(i);
    m_writtenSinceRead = true;
    StoredRow stored = m_source->insert(values);
    // When the engine returns no full row, the buffer as typed is kept in the cells.
    if (stored.values.size() != size_t(m_fields.size())) stored.values = m_buffer;
    store(m_current, stored);
}

void Query::updateRow() {
    const StoredRow row = storedRow(m_current);
    std::vector<std::pair<int, QVariant>> changes;
    for (int i = 0; i < m_fields.size(); ++i) {
        const QVariant v = storedValue(i);
        // A type change counts as a change: a stored Int 5 written as a double 5 is sent.
        if (v != row.values[i] || v.typeId() != row.values[i].typeId()) changes.emplace_back(i, v);
    }
    // Nothing differs, so nothing is written and the read still counts as current.
    if (changes.empty()) return;
    m_writtenSinceRead = true;
    StoredRow stored;
    // On a conflict the exception leaves post before setState, so the record stays in Edit with
    // its buffer.
    if (m_source->update(row, changes, stored) == EngineTable::Outcome::Conflict)
        throw changedElsewhere(m_table);
    if (stored.values.size() == size_t(m_fields.size())) store(m_current, stored);
}

void Query::post() {
    requireOpen();
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert) return;
    // Sent before writing so viewers can push typed text into the buffer through setFieldValue.
    Q_EMIT updateRecord();
    if (m_state == DataSetState::Insert)
        insertRow();
    else
        updateRow();
    m_buffer.clear();
    m_modified = false;
    setState(DataSetState::Browse);
    Q_EMIT layoutChanged();
    Q_EMIT recordChanged();
}

void Query::cancel() {
    if (m_state == DataSetState::Insert) {
        m_rows.erase(m_rows.begin() + m_current);
        int back = m_beforeInsert;
        // Returns to the row current before insert, clamped to the last row; an empty table gives
        // -1 with both edges set.
        if (back >= int(m_rows.size())) back = int(m_rows.size()) - 1;
        m_current = m_rows.empty() ? -1 : back;
        m_eof = m_rows.empty();
        m_bof = m_rows.empty();
        m_buffer.clear();
        m_modified = false;
        setState(DataSetState::Browse);
        Q_EMIT layoutChanged();
        Q_EMIT recordChanged();
    } else if (m_state == DataSetState::Edit) {
        m_buffer.clear();
        m_modified = false;
        setState(DataSetState::Browse);
        Q_EMIT recordChanged();
    }
}

void Query::checkBrowseMode() {
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert) return;
    // Also sent here, before m_modified is read, so a viewer's last typing decides between post
    // and cancel.
    Q_EMIT updateRecord();
    if (m_modified)
        post();
    else
        cancel();
}

void Query::deleteRecord() {
    requireOpen();
    if (m_state == DataSetState::Insert) {
        cancel();
        return;
    }
    if (m_rows.empty())
        throw DatabaseError(QStringLiteral("'%1' tablosunda silinecek kayıt yok").arg(m_table));
    m_writtenSinceRead = true;
    // The row as read is passed along so the engine can see a change made elsewhere; on a conflict
    // nothing local changes.
    if (m_source->remove(storedRow(m_current)) == EngineTable::Outcome::Conflict)
        throw changedElsewhere(m_table);

    m_buffer.clear();
    m_modified = false;
    setState(DataSetState::Browse);
    // The next row moves up into the cursor's place; deleting the last row moves the cursor back
    // with eof set.
    m_rows.erase(m_rows.begin() + m_current);
    if (m_rows.empty()) {
        m_current = -1;
        m_eof = m_bof = true;
    } else if (m_current >= int(m_rows.size())) {
        m_current = int(m_rows.size()) - 1;
        m_eof = true;
        m_bof = false;
    } else {
        m_eof = m_bof = false;
    }
    // With controls disabled, the signals wait until enableControls brings the count back to zero.
    if (controlsDisabled()) {
        m_changedQuietly = true;
        return;
    }
    Q_EMIT layoutChanged();
    Q_EMIT recordChanged();
}

void Query::enableControls() {
    // Each call undoes one disable; only the call reaching zero with a quiet change pending emits,
    // and a count already at zero does nothing.
    if (m_controlsDisabled == 0 || --m_controlsDisabled > 0 || !m_changedQuietly) return;
    m_changedQuietly = false;
    Q_EMIT layoutChanged();
    Q_EMIT recordChanged();
}

} // namespace teklifo
