-- pending (Vivado): package gt_pkg
package gt_pkg is
end package gt_pkg;
