// What the user's data, settings and caches are made of belongs to the user
// alone: folders 0700, files 0600 (a file's own execute bit stays). Another
// account on the same computer reads none of it.
#pragma once

#include <QString>

namespace tessellor::privatefiles {

// From now on the process (and every process it starts) makes its files and
// folders for their owner alone. Call it first thing in main.
void restrictNewFiles();

// Makes `folder`, with the parents it lacks, for its owner alone; an existing
// folder is tightened. Whether it exists afterwards.
bool makeFolder(const QString &folder);

// Makes the file `path` if it is missing, for its owner alone; an existing
// one is tightened. Whether it exists afterwards.
bool makeFile(const QString &path);

// Takes every right of group and others from `root` and from everything below
// it that the process owns. Links are neither followed nor changed. Gives how
// many files and folders changed.
int tighten(const QString &root);

} // namespace tessellor::privatefiles
