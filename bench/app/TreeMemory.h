#pragma once

#include <QtGlobal>

// The memory of a process and all its descendants, in MB: proportional set
// size (shared pages split among the processes that map them, so it falls
// when other programs on the machine map the same libraries), unique set
// size (pages no other process maps) and resident set size (shared pages
// counted in every process of the tree that maps them).
struct TreeMemory
{
    double pss = -1;
    double uss = -1;
    double rss = -1;
};

TreeMemory treeMemory(qint64 root);
