/*
 * Inspects one tavlet data file without changing it and fills a DataFileReport. CheckDataFile
 * stops early for a missing file or one that is not ready, and for an older-format file only
 * counts its records. For a ready file it opens and closes the file once so that load problems
 * surface, copies the counts from the directory, then runs CheckDirectory and CheckCategories.
 * Those two only append to report.problems, so they must run after LoadProblems has set that list.
 */
#include "DataFileCheck.h"

#include "OldFormatReader.h"
#include "TDataFile.h"

#include <algorithm>
#include <map>

namespace tavlets::store {

namespace {

const char* KindName(std::uint8_t kind) {
    switch (kind) {
    case ckCategory:
        return "category";
    case ckTavlet:
        return "tavlet";
    case ckText:
        return "text";
    case ckNotes:
        return "notes";
    case ckScope:
        return "scope";
    case ckWindowOnly:
        return "window-only marker";
    default:
        return "unknown";
    }
}

void CheckDirectory(const TDataFile& file, DataFileReport& report) {
    const TChunkDirectory& dir = file.Directory();
    std::map<std::uint64_t, int> pairs;
    struct Extent {
        std::int64_t offset;
        std::uint32_t length;
        int index;
    };
    std::vector<Extent> extents;
    for (int i = 0; i < dir.Count(); ++i) {
        const TChunkEntry& e = dir.Entry(i);
        if (e.IsLive()) {
            ++report.liveEntries;
            // Kind goes in the high 32 bits and the ID, cast to unsigned, in the low 32, so each
            // kind and id pair gets its own key; kind 2 with id 5 gives 0x0000000200000005.
            const std::uint64_t key = (std::uint64_t(e.Kind) << 32) | std::uint32_t(e.ID);
            // Reported only when the count reaches two, so three live copies still give one
            // message.
            if (++pairs[key] == 2) {
                report.problems.push_back("several live " + std::string(KindName(e.Kind)) +
                                          " chunks for id " + std::to_string(e.ID));
            }
            if (e.Kind < ckCategory || e.Kind > ckWindowOnly) {
                report.problems.push_back("directory entry " + std::to_string(i) +
                                          " has the unknown kind " + std::to_string(e.Kind));
            } else if (e.Kind != ckCategory && e.Kind != ckTavlet && dir.Find(ckTavlet, e.ID) < 0) {
                report.problems.push_back("a " + std::string(KindName(e.Kind)) + " chunk for id " +
                                          std::to_string(e.ID) + ", which has no tavlet");
            }
        }
        // Free extents are kept because they take up bytes as well; zero-length entries occupy
        // nothing and cannot overlap.
        if ((e.IsLive() || e.IsFree()) && e.Length > 0) {
            extents.push_back({e.Offset, e.Length, i});
        }
    }
    std::sort(extents.begin(), extents.end(),
              [](const Extent& a, const Extent& b) { return a.offset < b.offset; });
    for (std::size_t i = 1; i < extents.size(); ++i) {
        const Extent& prev = extents[i - 1];
        // After sorting, neighbours are compared by end against start: offset 24 with length 10
        // ends at 34, so a next extent at 30 overlaps it.
        if (prev.offset + std::int64_t(prev.length) > extents[i].offset) {
            report.problems.push_back("directory entries " + std::to_string(prev.index) + " and " +
                                      std::to_string(extents[i].index) + " overlap");
        }
    }
}

void CheckCategories(const TDataFile& file, DataFileReport& report) {
    const TCatArray cats = file.GetCategories();
    std::map<std::int32_t, std::int32_t> parentOf;
    for (const TCatRec& c : cats) {
        parentOf[c.ID] = c.ParentID;
    }
    for (const TCatRec& c : cats) {
        // A category whose parent is missing is reported once here and is not walked.
        if (c.ParentID != CatTopLevel && !parentOf.count(c.ParentID)) {
            report.problems.push_back("category " + std::to_string(c.ID) +
                                      " has the missing parent " + std::to_string(c.ParentID));
            continue;
        }
        std::int32_t up = c.ParentID;
        // The step count is bounded by the number of categories, so a loop above this category
        // ends the walk as well.
        for (std::size_t steps = 0; up != CatTopLevel; ++steps) {
            const auto it = parentOf.find(up);
            if (it == parentOf.end()) {
                break;
            }
            if (up == c.ID || steps > cats.size()) {
                report.problems.push_back("category " + std::to_string(c.ID) +
                                          " is its own ancestor");
                break;
            }
            up = it->second;
        }
    }
    const TMemRecArray& rows = file.Rows();
    for (int i = 0; i < rows.Count(); ++i) {
        const TMemRec& row = rows.Get(i);
        if (row.CategoryId != CatUnassigned && !parentOf.count(row.CategoryId)) {
            report.problems.push_back("tavlet " + std::to_string(row.RecordId) +
                                      " is in the missing category " +
                                      std::to_string(row.CategoryId));
        }
    }
}

} // namespace

DataFileReport CheckDataFile(platform::FileSystem& files, UserPrompt& prompt,
                             const std::string& path) {
    DataFileReport report;
    TDataFile file(files, prompt, path, false);
    if (file.Status() == dfsMissing) {
        report.status = dfsMissing;
        report.lastError = "The file \"" + path + "\" does not exist.";
        report.problems.push_back(report.lastError);
        return report;
    }
    report.version = file.DetectVersion();
    report.status = file.Status();
    report.lastError = file.LastError();
    // An older file is only read here, never converted, so no directory checks apply to it.
    if (file.Status() == dfsOldFormat) {
        std::vector<TImportRec> list;
        if (const auto error = ReadOldFormatTavlets(files, path, report.version, list)) {
            report.problems.push_back("reading the records: " + error->message);
        }
        report.tavlets = static_cast<int>(list.size());
        return report;
    }
    if (file.Status() != dfsReady) {
        report.problems.push_back(report.lastError);
        return report;
    }
    // Opening can change the status and the last error, so both are read again below.
    if (file.OpenDataFile(dfm::ReadDenyNone)) {
        file.CloseDataFile();
    }
    report.status = file.Status();
    report.lastError = file.LastError();
    if (file.Status() != dfsReady) {
        report.problems.push_back(report.lastError);
        return report;
    }
    // This replaces any earlier problems; the directory and category checks below add to this
    // list.
    report.problems = file.LoadProblems();
    report.tavlets = file.Rows().Count();
    report.categories = static_cast<int>(file.GetCategories().size());
    report.entries = file.Directory().Count();
    report.freeExtents = file.Directory().FreeCount();
    report.freeBytes = file.Directory().FreeBytes();
    CheckDirectory(file, report);
    CheckCategories(file, report);
    return report;
}

} // namespace tavlets::store
