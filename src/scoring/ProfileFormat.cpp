/*
 * Turns the bytes of a stored profile into a complete one and collects a fault text for each part
 * it could not take. read decodes the CBOR and passes the value to merge, which starts from the
 * defaults and copies over only the entries that pass their checks. Callers therefore get a
 * profile with every key in the expected shape, whatever was stored.
 */
#include "scoring/ProfileFormat.h"

namespace scoring {

namespace {

engine::Value zeros(int n) {
    engine::Value l = engine::Value::list();
    for (int i = 0; i < n; ++i) l.append(0);
    return l;
}

// The length must match exactly, since rolls are used as indexes into the list. One negative or
// non-whole entry rejects the whole list.
bool is_counts(const engine::Value& v, int n) {
    if (!v.is_list() || v.size() != n) return false;
    for (qsizetype i = 0; i < n; ++i) {
        if (!v.at(i).is_int() || v.at(i).to_int() < 0) return false;
    }
    return true;
}

// Keeps the items of a list that fit; the count of dropped ones goes to *dropped.
engine::Value filter_list(const engine::Value& v, bool (*fits)(const engine::Value&), int* dropped) {
    engine::Value out = engine::Value::list();
    for (const engine::Value& item : v.items()) {
        if (fits(item))
            out.append(item);
        else
            ++*dropped;
    }
    return out;
}

bool is_record(const engine::Value& v) {
    return v.is_map();
}
bool is_text(const engine::Value& v) {
    return v.is_string();
}

}  // namespace

engine::Value ProfileFormat::defaults() {
    // These keys are also the list of what merge accepts: a key missing here is dropped from a
    // stored profile without a fault.
    return engine::Value::map({{"player_score", 0},
                               {"d10", zeros(D10_COUNTS)},
                               {"d6", zeros(D6_COUNTS)},
                               {"games", engine::Value::list()},
                               {"hints", engine::Value::list()},
                               {"achievements", engine::Value::list()},
                               {"version", VERSION}});
}

ProfileFormat::Read ProfileFormat::merge(const engine::Value& stored) {
    Read r;
    r.profile = defaults();
    if (!stored.is_map()) {
        r.faults.append(
            QStringLiteral("not a profile (a %1, not a map)").arg(engine::Value::type_name(stored.type())));
        return r;
    }
    const engine::Value version = stored.value("version");
    // A profile without a version is accepted. One with a number above VERSION is refused whole,
    // because its entries may not mean the same here.
    if (!version.is_none() && (!version.is_int() || version.to_int() < 1 || version.to_int() > VERSION)) {
        r.faults.append(
            QStringLiteral("profile version %1 is not one this program reads").arg(version.to_text()));
        return r;
    }
    // Set only after both checks have passed; from here on a bad entry costs that entry alone, not
    // the profile.
    r.usable = true;
    for (qsizetype i = 0; i < stored.size(); ++i) {
        const engine::Value key = stored.key_at(i);
        // Skipping "version" leaves the current VERSION from the defaults in place, so the next
        // save writes that number. Keys absent from the stored map keep their defaults as well.
        if (!key.is_string() || !r.profile.contains(key) || key.to_string() == QLatin1String("version"))
            continue;
        const QString name = key.to_string();
        const engine::Value v = stored.value_at(i);
        if (name == QLatin1String("player_score")) {
            if (v.is_int())
                r.profile.insert(key, v);
            else
                r.faults.append(QStringLiteral("\"player_score\" is not a whole number; kept 0"));
        } else if (name == QLatin1String("d10") || name == QLatin1String("d6")) {
            const int n = name == QLatin1String("d10") ? D10_COUNTS : D6_COUNTS;
            if (is_counts(v, n))
                r.profile.insert(key, v);
            else
                r.faults.append(
                    QStringLiteral("\"%1\" is not a list of %2 counts; kept zeros").arg(name).arg(n));
        } else if (v.is_list()) {  // games, hints, achievements
            int dropped = 0;
            // The good entries are kept in their order: five hints of which one is a number leave
            // four texts and one fault that gives the count.
            r.profile.insert(key,
                             filter_list(v, name == QLatin1String("games") ? is_record : is_text, &dropped));
            if (dropped > 0)
                r.faults.append(QStringLiteral("\"%1\": dropped %2 %3")
                                    .arg(name)
                                    .arg(dropped)
                                    .arg(name == QLatin1String("games")
                                             ? QStringLiteral("entries that are not records")
                                             : QStringLiteral("entries that are not texts")));
        } else {
            r.faults.append(QStringLiteral("\"%1\" is not a list; kept it empty").arg(name));
        }
    }
    return r;
}

ProfileFormat::Read ProfileFormat::read(const QByteArray& plaintext) {
    const engine::ValueResult v = engine::Value::from_cbor(plaintext);
    // Bytes that do not decode still yield a full default profile, so the caller can go on with it
    // and has the reason in faults.
    if (!v.ok()) {
        Read r;
        r.profile = defaults();
        r.faults.append(QStringLiteral("not a value (%1)").arg(v.error));
        return r;
    }
    return merge(v.value);
}

}  // namespace scoring
